// Setup: installs the measurement program from the payload appended to this file, or removes
// it when the product is already registered.
#include "core/payload.h"
#include "widgets/form1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setup::PayloadArchive payload;
    payload.open(QCoreApplication::applicationFilePath());
    setup::SetupServices services = setup::SetupServices::system();
    services.payload = &payload;
    setup::TForm1 form(services);
    if (!form.startSequence())
        return 0;
    form.show();
    return app.exec();
}
