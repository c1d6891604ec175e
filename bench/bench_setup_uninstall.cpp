// The whole removal of a complete install tree with its real pauses (4.42 s of them), in a temporary
// machine: home, menu, desktop and registry store all in a temporary folder.
#include "benchutil.h"
#include "core/registration.h"
#include "core/removal.h"
#include "installfixture.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fixture::Machine machine;
    if (!machine.valid())
        return 1;
    const QString root = machine.install(machine.area() + "/Program Files");
    int steps = 0;
    const setup::RemovalView view{[](const QString &) {}, [&](int n) { steps += n; }, {}}; // real pauses
    bool ok = false;
    const double s = bench::seconds([&] {
        ok = setup::RemoveInstallation({machine.desktop(), machine.programs(), root + "/Setup"}, view).ok;
        setup::DeleteUninstallEntry();
    });
    if (!ok || steps != 174)
        return 1;
    bench::figure("setup_uninstall_run", s, "s");
    bench::figure("setup_uninstall_overhead", s - 4.42, "s");
    return 0;
}
