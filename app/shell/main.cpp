#include "commandline.h"
#include "fontconfigwarmup.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // --help, --export and bad arguments end here; a file to open goes on to the normal start.
    if (const int code = runCommandLine(argc, argv); code >= 0)
        return code;
    FontconfigWarmUp fonts; // meanwhile the window system connects
    QApplication app(argc, argv);
    fonts.wait();
    return runApplication(app);
}
