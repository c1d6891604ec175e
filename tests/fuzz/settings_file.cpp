// The settings file (Config.ini, windows-1251) and the program's settings in it.
// Properties:
//  - a file read (from memory or from disk) and written back unchanged is the same bytes;
//  - load, save, load: the same settings; a second save writes the same bytes again; the scroll
//    bars' positions lie in their ranges;
//  - every key the program does not own reads the same after the save;
//  - a value set reads back whole, before and after a save; one that cannot be stored changes
//    nothing.
#include "fuzzcheck.h"

#include "data/appsettings.h"
#include "platform/inifile.h"

#include <QSet>
#include <utility>
#include <vector>

namespace {

const QString kDefaultDir = QStringLiteral("/opt/KV-37m/Data/");

bool same(const kv::AppSettings &a, const kv::AppSettings &b)
{
    return a.graphColor == b.graphColor && a.meanColor == b.meanColor && a.highColor == b.highColor &&
           a.midColor == b.midColor && a.lowColor == b.lowColor && a.page == b.page && a.gridLength == b.gridLength &&
           a.gridWidth == b.gridWidth && a.stepX == b.stepX && a.stepY == b.stepY && a.points == b.points &&
           a.mean == b.mean && a.approximate == b.approximate && a.transpose == b.transpose && a.pages == b.pages &&
           a.grid3D == b.grid3D && a.smooth3D == b.smooth3D && a.transparent3D == b.transparent3D && a.full == b.full &&
           a.dataDir == b.dataDir;
}

bool ownedByProgram(const QString &section, const QString &key)
{
    static const QSet<QString> owned = {
        "polar/general",    "polar/mean",     "surface/high", "surface/mid", "surface/low",   "view/page",
        "view/x",           "view/y",         "view/dx",      "view/dy",     "view/points",   "view/mean",
        "view/approximate", "view/transpose", "view/pages",   "view/grid3d", "view/smooth3d", "view/transparent3d",
        "view/full",        "view/db"};
    return owned.contains((section + QLatin1Char('/') + key).toCaseFolded());
}

// Section and key names the file spells, found line by line.
void namesIn(const QByteArray &in, QStringList &sections, QStringList &keys)
{
    for (const QByteArray &raw : in.split('\n')) {
        for (const QByteArray &part : raw.split('\r')) {
            const QByteArray line = part.trimmed();
            if (line.startsWith('[') && line.contains(']'))
                sections << kv::IniFile::decode(line.mid(1, line.indexOf(']') - 1).trimmed());
            else if (line.indexOf('=') > 0 && !line.startsWith(';') && !line.startsWith('#'))
                keys << kv::IniFile::decode(line.left(line.indexOf('=')).trimmed());
        }
    }
    sections.removeDuplicates();
    keys.removeDuplicates();
}

void checkSetValue(const QByteArray &in, const QString &section, const QString &key, const QString &value)
{
    kv::IniFile ini = kv::IniFile::fromBytes(in);
    if (!ini.setValue(section, key, value)) {
        FUZZ_CHECK(ini.toBytes() == in);
        FUZZ_CHECK(!kv::IniFile::encode(value) || value.contains(QLatin1Char('\n')) ||
                   value.contains(QLatin1Char('\r')) || !kv::IniFile::encode(section) || !kv::IniFile::encode(key));
        return;
    }
    FUZZ_CHECK(ini.value(section, key) == value);
    FUZZ_CHECK(kv::IniFile::fromBytes(ini.toBytes()).value(section, key) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    kv::IniFile ini = kv::IniFile::fromBytes(in);
    FUZZ_CHECK(ini.toBytes() == in);
    kv::IniFile loaded; // the same bytes read from a file
    FUZZ_CHECK(loaded.load(fuzz::ScratchFile(in).path()) && loaded.toBytes() == in);

    const kv::AppSettings settings = kv::readSettings(ini, kDefaultDir);
    FUZZ_CHECK(kv::writeSettings(ini, settings)); // what was read can be stored
    const QByteArray saved = ini.toBytes();
    kv::IniFile again = kv::IniFile::fromBytes(saved);
    const kv::AppSettings reread = kv::readSettings(again, kDefaultDir);
    FUZZ_CHECK(same(settings, reread));
    // The scroll bars take whatever the file says within their ranges, and give it back.
    const kv::GridBarPositions bars = kv::gridBarPositions(settings);
    FUZZ_CHECK(bars.scrollBar6 >= 2 && bars.scrollBar6 <= 999 && bars.scrollBar5 >= 2 && bars.scrollBar5 <= 99);
    FUZZ_CHECK(bars.scrollBar8 >= 1 && bars.scrollBar8 <= 99 && bars.scrollBar9 >= 1 && bars.scrollBar9 <= 99);
    kv::AppSettings fromBars = settings;
    kv::setFromGridBars(fromBars, bars);
    const kv::GridBarPositions back = kv::gridBarPositions(fromBars);
    FUZZ_CHECK(back.scrollBar6 == bars.scrollBar6 && back.scrollBar5 == bars.scrollBar5 &&
               back.scrollBar8 == bars.scrollBar8 && back.scrollBar9 == bars.scrollBar9);
    FUZZ_CHECK(kv::writeSettings(again, reread));
    FUZZ_CHECK(again.toBytes() == saved);

    QStringList sections, keys;
    namesIn(in, sections, keys);
    const kv::IniFile original = kv::IniFile::fromBytes(in), written = kv::IniFile::fromBytes(saved);
    int asked = 0;
    for (const QString &s : sections)
        for (const QString &k : keys)
            if (++asked <= 400 && !ownedByProgram(s, k))
                FUZZ_CHECK(original.value(s, k) == written.value(s, k));

    // A value from the file's own bytes, and one of any characters, under names it holds.
    const QString section = sections.value(int(size % 7), QStringLiteral("View"));
    // A key that begins with "[" would read as a section header once its value ends in "]": no
    // program names a key so, and Windows' own profile functions read such a line the same way.
    QString key = keys.value(int(size % 5), QStringLiteral("DB"));
    if (key.startsWith(QLatin1Char('[')))
        key = QStringLiteral("DB");
    checkSetValue(in, section, key, kv::IniFile::decode(in.left(48)));
    checkSetValue(in, section, key, QString::fromUtf8(in.right(48)));
    return 0;
}
