// Shortcuts off Windows: desktop entries (freedesktop.org desktop entry format).
#include "shelllink.h"

#ifndef Q_OS_WIN

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>

namespace platform {
namespace {

// General escaping of a string value.
QString escapeValue(const QString &s)
{
    // One pass over the characters, so a backslash added for one escape is not escaped again.
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escapeValue() and also reads \s as a space, which escapeValue() never writes. An unknown
// escape gives the character after the backslash, and a lone backslash at the end stays.
QString unescapeValue(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i].unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += s[i];
        }
    }
    return out;
}

// One Exec argument: always quoted, so spaces and reserved characters stay inside it; "%" is doubled
// because a single one starts a field code.
QString quoteArg(const QString &arg)
{
    // For example, a$b 5% becomes "a\$b 5%%", quotes included.
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
    }
    return out + QLatin1Char('"');
}

// Splits an Exec value that unescapeValue() has already been through, undoing quoteArg(). Quoted
// and bare text with no space between them join into one argument.
QStringList splitExec(const QString &exec)
{
    QStringList args;
    QString cur;
    // `any` tells that an argument has begun even while `cur` is empty, so "" counts as an
    // argument but a run of spaces makes none.
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                cur += exec[++i];
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                cur += c;
            // The first % is already in `cur`; skipping the second turns 5%% back into 5%. Outside
            // quotes both stay.
            if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any)
                args << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // The last argument has no space after it to end it; text after an unclosed quote is kept here
    // as well.
    if (any)
        args << cur;
    return args;
}

// A closing slash settles it without a look at the disk; without one the folder has to exist to be
// recognised.
bool isFolderTarget(const QString &target)
{
    return target.endsWith(QLatin1Char('/')) || QFileInfo(target).isDir();
}

// The program's own icon when one lies beside it (KV-37m.png), else the theme's icon for programs.
QString programIcon(const QString &target)
{
    // Only the last suffix is dropped: for tool.v2.bin the names tried are tool.v2.png, then
    // tool.v2.svg.
    const QFileInfo fi(target);
    for (const char *ext : {".png", ".svg"}) {
        const QString icon = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1String(ext);
        if (QFileInfo::exists(icon))
            return icon;
    }
    return QStringLiteral("application-x-executable");
}

} // namespace

QString shellLinkSuffix()
{
    return QStringLiteral(".desktop");
}

bool createShellLink(const QString &target, const QString &linkFile, const QString &description,
                     const QString &arguments)
{
    const bool folder = isFolderTarget(target);
    // xdg-open stays unquoted as the first word, which readShellLink() skips to find the folder:
    // /srv/data/ gives xdg-open "/srv/data/".
    QString exec = folder ? QStringLiteral("xdg-open ") + quoteArg(target) : quoteArg(target);
    if (!arguments.isEmpty())
        exec += QLatin1Char(' ') + quoteArg(arguments);
    QString name = QFileInfo(linkFile).fileName();
    if (name.endsWith(shellLinkSuffix()))
        name.chop(shellLinkSuffix().size());

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + escapeValue(description) + QLatin1Char('\n');
    // Two layers in a fixed order: quoteArg() for the command line, then escapeValue() for the
    // entry's string. A $ in the target becomes \$ and then \\$ in the file; the reader has to
    // undo them in reverse.
    text += QStringLiteral("Exec=") + escapeValue(exec) + QLatin1Char('\n');
    // /opt/kv/app gives /opt/kv/, while a target without any separator leaves Path empty.
    text += QStringLiteral("Path=") + escapeValue(shellLinkWorkingDir(target)) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + escapeValue(folder ? QStringLiteral("folder") : programIcon(target)) +
            QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");

    // A temporary file beside the entry takes its name when complete. rename() replaces whatever
    // stands at the name, a link as a link: an entry is never written through a link.
    QTemporaryFile f(linkFile + QStringLiteral(".XXXXXX"));
    const QByteArray bytes = text.toUtf8();
    // The flush brings a late write error out before the rename. On this and the later failure
    // returns the temporary file is removed by its destructor, and an existing entry stays as it
    // was.
    if (!f.open() || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    // Desktops launch only entries marked executable by their owner.
    if (!f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ReadGroup | QFile::ReadOther))
        return false;
    f.close();
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(linkFile).constData()) != 0)
        return false;
    // The file now lives under the entry's name, so there is nothing left for the destructor to
    // remove.
    f.setAutoRemove(false);
    return true;
}

// Takes the target from Exec and the folder from Path, in the [Desktop Entry] group only. Should a
// key occur twice, the later usable one wins.
std::optional<ShellLinkInfo> readShellLink(const QString &linkFile)
{
    QFile f(linkFile);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false, hasExec = false;
    ShellLinkInfo info;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off again, so an Exec of an additional
            // action does not replace the main one.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Cut at the first =, so the value may hold more of them. Trimming comes before
        // unescaping, so a space written as \s at either end survives.
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Exec")) {
            const QStringList args = splitExec(value);
            // With xdg-open in front the target is the second argument. An empty Exec, or xdg-open
            // alone, yields no target, and further arguments are ignored.
            const qsizetype at = !args.isEmpty() && args[0] == QLatin1String("xdg-open") ? 1 : 0;
            if (at < args.size()) {
                info.target = args[at];
                hasExec = true;
            }
        } else if (key == QLatin1String("Path")) {
            info.workingDir = value;
        }
    }
    // An entry without a Path is still valid and leaves workingDir empty; one without a target is
    // not.
    if (!hasExec)
        return std::nullopt;
    return info;
}

} // namespace platform

#endif
