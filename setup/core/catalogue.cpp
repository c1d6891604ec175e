// The payload catalogue as data.
#include "catalogue.h"

#include <initializer_list>

namespace setup {
namespace {

// The runtime the program itself needs beside it (its libraries and their plugins, paths relative
// to the install root), when the build names one: the Windows build lists Qt's and MinGW's files.
const char *const kProgramRuntime[] = {
#ifdef KV_HAVE_PROGRAM_RUNTIME
#include "programruntime.inc"
#endif
    nullptr};

// The position gives the resource name: rtl70.bpl is BPL1, vcljpg70.bpl is BPL4. Both loops over
// this list in build() count to 4, so they must change with its length.
const char *const kRuntimeFiles[] = {"rtl70.bpl", "vcl70.bpl", "tee67.bpl", "vcljpg70.bpl"};

// Files of one Windows driver package (X64 and X86 carry the same ones), relative to its folder.
const char *const kWindowsPackage[] = {"ftd2xx.h",
                                       "ftdibus.cat",
                                       "ftdiport.cat",
                                       "ftdibus.inf",
                                       "ftdiport.inf",
                                       "amd64\\ftd2xx.lib",
                                       "amd64\\ftbusui.dll",
                                       "amd64\\ftcserco.dll",
                                       "amd64\\ftd2xx64.dll",
                                       "amd64\\ftlang.dll",
                                       "amd64\\ftserui2.dll",
                                       "amd64\\ftdibus.sys",
                                       "amd64\\ftser2k.sys",
                                       "i386\\ftd2xx.lib",
                                       "i386\\ftbusui.dll",
                                       "i386\\ftcserco.dll",
                                       "i386\\ftd2xx.dll",
                                       "i386\\ftlang.dll",
                                       "i386\\ftserui2.dll",
                                       "i386\\ftdibus.sys",
                                       "i386\\ftser2k.sys",
                                       "Static\\amd64\\ftd2xx.lib",
                                       "Static\\i386\\ftd2xx.lib"};

// Order matters here as well: build() numbers the resources by position, from WIN98ME1 for
// D30104\FTD2XX.H to WIN98ME22 for R10906\ftserial.sys. An entry inserted in the middle would
// shift the later numbers and pair those files with other resources.
const char *const kWin98Me[] = {
    "D30104\\FTD2XX.H",     "D30104\\FTD2XX.lib",   "D30104\\FTD2XX.dll",   "D30104\\FTD2XXUN.INI",
    "D30104\\FTDIUNIN.exe", "D30104\\ftd2xx.inf",   "D30104\\FTD2XX.sys",   "R10906\\FTCOMMS.vxd",
    "R10906\\FTSENUM.vxd",  "R10906\\FTSERMOU.VXD", "R10906\\ftdibus.cat",  "R10906\\ftdiport.cat",
    "R10906\\ftsermou.cat", "R10906\\FTSERUI.DLL",  "R10906\\FTDIUNIN.INI", "R10906\\FTDIUNIN.exe",
    "R10906\\FTDIBUS.INF",  "R10906\\FTDIPORT.INF", "R10906\\FTSERMOU.INF", "R10906\\ftdibus.sys",
    "R10906\\FTSENUM.sys",  "R10906\\ftserial.sys"};

std::vector<PayloadItem> build()
{
    std::vector<PayloadItem> items;
    const QString file = QStringLiteral("FILE");
    auto add = [&](const QString &type, const QString &name, const QString &target, Place place) {
        items.push_back({type, name, target, place});
    };
    for (int i = 0; i < 4; ++i)
        add(file, QStringLiteral("BPL%1").arg(i + 1), QLatin1String(kRuntimeFiles[i]), Place::SystemDir);

    add(QStringLiteral("EXEFILE"), QStringLiteral("KV37M"), QStringLiteral("KV-37m.exe"), Place::InstallRoot);
    add(file, QStringLiteral("CONFIG"), QStringLiteral("Config.ini"), Place::InstallRoot);
    add(file, QStringLiteral("IND1MAN"), QStringLiteral("KV-37m manual.pdf"), Place::InstallRoot);
    add(file, QStringLiteral("IND2MAN"), QStringLiteral("KV-52 manual.pdf"), Place::InstallRoot);
    add(file, QStringLiteral("PROGMAN"), QStringLiteral("Program manual.pdf"), Place::InstallRoot);
    int r = 0;
    for (const QString &target : programRuntime())
        add(file, QStringLiteral("QTRT%1").arg(++r), target, Place::InstallRoot);

    for (int i = 0; i < 4; ++i)
        add(file, QStringLiteral("BPL%1").arg(i + 1), QStringLiteral("bpl\\") + QLatin1String(kRuntimeFiles[i]),
            Place::InstallRoot);

    int n = 0;
    for (const char *f : kWin98Me)
        add(file, QStringLiteral("WIN98ME%1").arg(++n), QStringLiteral("VCP\\Win\\98me\\") + QLatin1String(f),
            Place::InstallRoot);
    for (const char *group : {"X64", "X86"}) {
        n = 0;
        for (const char *f : kWindowsPackage)
            add(file, QStringLiteral("WIN%1F%2").arg(QLatin1String(group)).arg(++n),
                QStringLiteral("VCP\\Win\\%1\\").arg(QLatin1String(group)) + QLatin1String(f), Place::InstallRoot);
    }
    add(file, QStringLiteral("LINX64F1"), QStringLiteral("VCP\\Lin\\X64\\ftdi_sio.tar.gz"), Place::InstallRoot);
    add(file, QStringLiteral("LINX64F2"), QStringLiteral("VCP\\Lin\\X64\\libftd2xx0.4.16_x86_64.tar.gz"),
        Place::InstallRoot);
    add(file, QStringLiteral("LINX86F1"), QStringLiteral("VCP\\Lin\\X86\\ftdi_sio.tar.gz"), Place::InstallRoot);
    add(file, QStringLiteral("LINX86F2"), QStringLiteral("VCP\\Lin\\X86\\libftd2xx0.4.16.tar.gz"), Place::InstallRoot);
    return items;
}

} // namespace

const QStringList &programRuntime()
{
    static const QStringList files = [] {
        QStringList out;
        for (const char *const *f = kProgramRuntime; *f; ++f)
            out << QString::fromLatin1(*f);
        return out;
    }();
    return files;
}

QStringList programRuntimeFolders()
{
    QStringList out;
    for (const QString &file : programRuntime()) {
        const qsizetype cut = file.indexOf(QLatin1Char('\\'));
        if (cut > 0 && !out.contains(file.left(cut)))
            out << file.left(cut);
    }
    return out;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Initialising a local static is thread-safe in C++11 and later.
const std::vector<PayloadItem> &payloadCatalogue()
{
    static const std::vector<PayloadItem> items = build();
    return items;
}

const QStringList &installDirectories()
{
    static const QStringList dirs = [] {
        QStringList d;
        const QString root = QLatin1String(kProductFolder);
        d << QLatin1String(kTarnell) << root;
        for (const QString &sub : programRuntimeFolders())
            d << root + QLatin1Char('\\') + sub;
        for (const char *sub : {"bpl",
                                "Data",
                                "Output",
                                "VCP",
                                "VCP\\Lin",
                                "VCP\\Lin\\X64",
                                "VCP\\Lin\\X86",
                                "VCP\\Win",
                                "VCP\\Win\\98me",
                                "VCP\\Win\\98me\\D30104",
                                "VCP\\Win\\98me\\R10906",
                                "VCP\\Win\\X64",
                                "VCP\\Win\\X64\\amd64",
                                "VCP\\Win\\X64\\i386",
                                "VCP\\Win\\X64\\Static",
                                "VCP\\Win\\X64\\Static\\amd64",
                                "VCP\\Win\\X64\\Static\\i386",
                                "VCP\\Win\\X86",
                                "VCP\\Win\\X86\\amd64",
                                "VCP\\Win\\X86\\i386",
                                "VCP\\Win\\X86\\Static",
                                "VCP\\Win\\X86\\Static\\amd64",
                                "VCP\\Win\\X86\\Static\\i386"})
            d << root + QLatin1Char('\\') + QLatin1String(sub);
        return d;
    }();
    return dirs;
}

// One entry for each resource, for work that concerns the resource and not its copies. The first
// occurrence wins and the order is kept: BPL1 to BPL4 appear once, with their system folder
// targets, which leaves 81 of the 85 entries. Use payloadCatalogue() where every target counts.
std::vector<PayloadItem> distinctResources()
{
    std::vector<PayloadItem> out;
    for (const PayloadItem &item : payloadCatalogue()) {
        bool seen = false;
        for (const PayloadItem &o : out)
            seen = seen || (o.type == item.type && o.name == item.name);
        if (!seen)
            out.push_back(item);
    }
    return out;
}

} // namespace setup
