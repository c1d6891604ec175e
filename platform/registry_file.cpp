// Registry keys off Windows: a store file in .reg layout plus the live serial ports.
#include "registry.h"

#ifndef Q_OS_WIN

#include "livevalues.h"
#include "registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

using regstore::Key;
using regstore::normalise;
using regstore::Store;
using regstore::Value;

// Used for value names as well as key paths: both keep the spelling they were written with but
// match without regard to case. It normalises nothing, so paths must already be in normalise()
// form.
bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reads the file afresh on each call and caches nothing. A file that cannot be opened gives an
// empty store, which lets the first write start from nothing.
Store readStore()
{
    QFile f(RegistryKey::storePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return regstore::parse(f.readAll());
}

// Finds only keys with an entry of their own, not parents implied by a longer path. The result
// points into the caller's store, so look it up again after adding or removing keys.
Key *findKey(Store &store, const QString &path)
{
    for (Key &k : store)
        if (sameKey(k.path, path))
            return &k;
    return nullptr;
}

// Read-modify-write of the store under a lock shared with other processes.
template <class Fn> bool modifyStore(Fn &&fn)
{
    const QString path = RegistryKey::storePath();
    // The folder has to exist before the lock is taken, because the lock file lies beside the
    // store.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock older than five seconds counts as abandoned, so fn must stay short. A caller waits up
    // to five seconds for the lock and then fails.
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(5000))
        return false;
    // Read only once the lock is held, so that a change another process has just saved is not
    // overwritten.
    Store store = readStore();
    // When fn returns false the file stays as it was; callers use this to report that nothing
    // matched.
    if (!fn(store))
        return false;
    // Readers take no lock. They see either the old file or the new one whole, because commit()
    // renames a finished temporary file into place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(regstore::serialise(store));
    return f.commit();
}

// Live serial ports of this machine: USB serial converters under /sys/class/tty.
std::vector<Value> liveSerialPorts()
{
    std::vector<Value> out;
    const QDir tty(QStringLiteral("/sys/class/tty"));
    const QStringList names = tty.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                            QDir::AllEntries | QDir::System, QDir::Name);
    for (const QString &name : names) {
        // The link resolves to the real device folder; a port without one gives an empty path and
        // is skipped.
        QString dev = QFileInfo(tty.filePath(name + QStringLiteral("/device"))).canonicalFilePath();
        if (dev.isEmpty())
            continue;
        QString vendor;
        // idVendor belongs to the USB device, some levels above the port. From
        // .../1-2/1-2:1.0/ttyUSB0 the third pass finds it in 1-2. The limit ends the climb for
        // ports that have no such file.
        for (int up = 0; up < 6 && dev.size() > 1; ++up) {
            QFile f(dev + QStringLiteral("/idVendor"));
            if (f.open(QIODevice::ReadOnly)) {
                vendor = QString::fromLatin1(f.readAll()).trimmed();
                break;
            }
            dev = QFileInfo(dev).absolutePath();
        }
        static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
        const QString n = digits.match(name).captured(1);
        Value v;
        // ttyUSB3 becomes \Device\VCP3 with vendor 0403, otherwise \Device\USBSER003. A port whose
        // vendor was not found takes the second form too.
        v.name = vendor.compare(QLatin1String("0403"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("\\Device\\VCP") + n
                     : QStringLiteral("\\Device\\USBSER") + n.rightJustified(3, QLatin1Char('0'));
        v.text = name;
        out.push_back(v);
    }
    return out;
}

bool isSerialComm(const QString &path)
{
    return sameKey(path, normalise(QString::fromUtf16(kSerialCommKey)));
}

// The store describes the processors itself when it holds any processor key (tests do).
bool storeHasProcessors(const Store &store)
{
    const QString root = QLatin1String(live::kProcessorRoot);
    // The backslash added to the root keeps out sibling keys whose names merely begin the same
    // way.
    for (const Key &k : store)
        if (sameKey(k.path, root) || k.path.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isProcessorKey(const QString &path)
{
    const QString root = QLatin1String(live::kProcessorRoot);
    return sameKey(path, root) || path.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Live keys of the system that the store does not replace.
QStringList liveKeys(const Store &store)
{
    QStringList keys = live::keys();
    // All or nothing: a store holding just one processor key hides every live one, so the two sets
    // never mix.
    if (storeHasProcessors(store))
        keys.removeIf([](const QString &k) { return isProcessorKey(k); });
    return keys;
}

// nullopt means the key is not live, or that the store's processors replace it; an empty list is a
// live key without values.
std::optional<std::vector<Value>> liveValuesOf(const Store &store, const QString &path)
{
    if (isProcessorKey(path) && storeHasProcessors(store))
        return std::nullopt;
    const auto lv = live::values(path);
    if (!lv)
        return std::nullopt;
    std::vector<Value> out;
    for (const live::LiveValue &v : *lv)
        out.push_back(Value{v.name, v.dword, v.text, v.number});
    return out;
}

// The values of a key as the registry would list them: live ones first, then the store's.
// A store value replaces a live value of the same name.
std::optional<std::vector<Value>> valuesOf(const QString &path)
{
    Store store = readStore();
    const Key *k = findKey(store, path);
    std::optional<std::vector<Value>> liveValues =
        isSerialComm(path) ? std::optional(liveSerialPorts()) : liveValuesOf(store, path);
    // Without ports the serial key does not count as live and exists only if the store has it, as
    // in keyExists().
    if (isSerialComm(path) && liveValues->empty())
        liveValues.reset();
    if (!liveValues)
        return k ? std::optional(k->values) : std::nullopt;
    std::vector<Value> all = *liveValues;
    if (k) {
        // The live value goes before the store's are appended, so a name in both is listed once,
        // with the store's data and in the store's place after the remaining live values.
        std::erase_if(all, [&](const Value &lv) {
            return std::any_of(k->values.begin(), k->values.end(),
                               [&](const Value &sv) { return sameKey(sv.name, lv.name); });
        });
        all.insert(all.end(), k->values.begin(), k->values.end());
    }
    return all;
}

} // namespace

QString RegistryKey::storePath()
{
    // Looked up on each call, so a changed variable takes effect at once, even for keys already
    // open. An empty variable counts as unset.
    const QString env = qEnvironmentVariable("KV_REGISTRY_FILE");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kv37m/registry.reg");
}

bool RegistryKey::open(const QString &key, bool create)
{
    // Closing first means that a failed open leaves the object closed, not on its former key.
    close();
    const QString path = normalise(key);
    if (create) {
        const bool ok = modifyStore([&](Store &s) {
            if (!findKey(s, path))
                s.push_back(Key{path, {}});
            // True even when the key was already there: the store is saved regardless, so opening
            // with create fails if it cannot be written.
            return true;
        });
        if (!ok)
            return false;
    } else if (!keyExists(path)) {
        return false;
    }
    // Only the normalised path is kept, no handle on the store. The other methods pass it on as it
    // is and look the key up again each time.
    key_ = path;
    open_ = true;
    return true;
}

void RegistryKey::close()
{
    open_ = false;
    key_.clear();
}

QStringList RegistryKey::valueNames() const
{
    QStringList names;
    if (!open_)
        return names;
    if (const auto values = valuesOf(key_))
        for (const Value &v : *values)
            names << v.name;
    return names;
}

bool RegistryKey::hasValue(const QString &name) const
{
    return valueNames().contains(name, Qt::CaseInsensitive);
}

std::optional<QString> RegistryKey::readString(const QString &name) const
{
    if (!open_)
        return std::nullopt;
    // The first value of that name decides: a number under it gives nullopt, never its digits as
    // text.
    if (const auto values = valuesOf(key_))
        for (const Value &v : *values)
            if (sameKey(v.name, name))
                return v.dword ? std::nullopt : std::optional(v.text);
    return std::nullopt;
}

std::optional<quint32> RegistryKey::readDword(const QString &name) const
{
    if (!open_)
        return std::nullopt;
    if (const auto values = valuesOf(key_))
        for (const Value &v : *values)
            if (sameKey(v.name, name))
                return v.dword ? std::optional(v.number) : std::nullopt;
    return std::nullopt;
}

// Writes go to the store alone; a live value of the same name is hidden by the new one, not
// changed.
static bool writeValue(const QString &key, const Value &nv)
{
    return modifyStore([&](Store &s) {
        Key *k = findKey(s, key);
        // The key may have been deleted since it was opened; writing then makes it again.
        if (!k) {
            s.push_back(Key{key, {}});
            k = &s.back();
        }
        for (Value &v : k->values)
            if (sameKey(v.name, nv.name)) {
                // The whole value is replaced, type and spelling of the name included, but it
                // keeps its place in the list.
                v = nv;
                return true;
            }
        k->values.push_back(nv);
        return true;
    });
}

bool RegistryKey::writeString(const QString &name, const QString &data)
{
    if (!open_)
        return false;
    Value v;
    v.name = name;
    v.text = data;
    return writeValue(key_, v);
}

bool RegistryKey::writeDword(const QString &name, quint32 data)
{
    if (!open_)
        return false;
    Value v;
    v.name = name;
    v.dword = true;
    v.number = data;
    return writeValue(key_, v);
}

// Only store values can be deleted. For a purely live one this returns false, and removing a store
// value that hid a live one brings the live one back.
bool RegistryKey::deleteValue(const QString &name)
{
    if (!open_)
        return false;
    bool found = false;
    const bool ok = modifyStore([&](Store &s) {
        if (Key *k = findKey(s, key_))
            found = std::erase_if(k->values, [&](const Value &v) { return sameKey(v.name, name); }) > 0;
        return found;
    });
    return ok && found;
}

bool RegistryKey::keyExists(const QString &key)
{
    const QString path = normalise(key);
    if (isSerialComm(path) && !liveSerialPorts().empty())
        return true;
    const Store store = readStore();
    if (liveKeys(store).contains(path, Qt::CaseInsensitive))
        return true;
    // A key also exists as the parent of a stored one: with only SOFTWARE\A\B in the store,
    // SOFTWARE\A is found here although it has no entry.
    const QString below = path + QLatin1Char('\\');
    for (const Key &k : store)
        if (sameKey(k.path, path) || k.path.startsWith(below, Qt::CaseInsensitive))
            return true;
    return false;
}

bool RegistryKey::deleteKey(const QString &key)
{
    const QString path = normalise(key);
    // With the trailing backslash, deleting SOFTWARE\Foo takes SOFTWARE\Foo\Bar along but leaves
    // SOFTWARE\FooBar.
    const QString below = path + QLatin1Char('\\');
    bool found = false;
    const bool ok = modifyStore([&](Store &s) {
        found = std::erase_if(s, [&](const Key &k) {
                    return sameKey(k.path, path) || k.path.startsWith(below, Qt::CaseInsensitive);
                }) > 0;
        return found;
    });
    return ok && found;
}

QStringList RegistryKey::subKeys(const QString &key)
{
    const QString below = normalise(key) + QLatin1Char('\\');
    QStringList out;
    const Store store = readStore();
    // Live keys come first, so their spelling wins when the store has the same child in another
    // case.
    QStringList paths = liveKeys(store);
    for (const Key &k : store)
        paths << k.path;
    for (const QString &p : paths) {
        if (!p.startsWith(below, Qt::CaseInsensitive))
            continue;
        // Keeps just the first part below the key: under SOFTWARE, the path SOFTWARE\A\B yields A,
        // even if A has no entry. Several paths through A would repeat it, hence the check before
        // adding.
        const QString child = p.mid(below.size()).section(QLatin1Char('\\'), 0, 0);
        if (!child.isEmpty() && !out.contains(child, Qt::CaseInsensitive))
            out << child;
    }
    return out;
}

} // namespace platform

#endif
