// Files and folders of the install tree, written without following links.
#include "filewrite.h"

#include "platform/movefile.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace setup {
namespace {

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool isLink(const QFileInfo &fi)
{
    return fi.isSymLink() || fi.isJunction();
}

// Judged by the mode bits, as the attribute on Windows: root could write the file anyway.
bool isReadOnlyFile(const QFileInfo &fi)
{
    return fi.exists() && !isLink(fi) &&
           !(fi.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

WriteResult failed(const QString &why)
{
    return {false, why};
}

} // namespace

QFileDevice::Permissions newFilePermissions(bool program)
{
    QFileDevice::Permissions p =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (program)
        p |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return p;
}

WriteResult replaceFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    const QFileInfo target(path);
    if (isReadOnlyFile(target))
        return failed(QStringLiteral("File is read-only"));
    if (target.isDir() && !isLink(target))
        return failed(QStringLiteral("Is a directory"));
    QString tempName;
    {
        QTemporaryFile temp(path + QStringLiteral(".XXXXXX.part"));
        if (!temp.open())
            return failed(temp.errorString());
        // Checked write by write: a full disk shows here, not as a short file under the real name.
        // A short write carries no error of its own; writing the rest brings out the cause.
        for (qint64 done = 0; done < bytes.size();) {
            const qint64 n = temp.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0)
                return failed(temp.errorString());
            done += n;
        }
        if (!temp.flush())
            return failed(temp.errorString());
        temp.setAutoRemove(false);
        tempName = temp.fileName();
    } // closed here for good: on Windows close() keeps a temporary file's handle open
    auto dropTemp = [&tempName](const QString &why) {
        QFile::remove(tempName);
        return failed(why);
    };
    QFile written(tempName);
    if (!written.setPermissions(permissions))
        return dropTemp(written.errorString());
    // The move replaces whatever stands at the name, a link included, without following it.
    QString why;
    if (!platform::moveReplacing(tempName, path, &why))
        return dropTemp(why);
    return {true, {}};
}

WriteResult makeFolder(const QString &path)
{
    const QFileInfo fi(path);
    std::error_code ec;
    if (isLink(fi)) {
        // The link goes as a link; whatever it pointed at stays untouched.
        std::filesystem::remove(fsPath(path), ec);
        if (ec)
            return failed(QString::fromStdString(ec.message()));
    } else if (fi.isDir()) {
        return {true, {}};
    }
    if (!std::filesystem::create_directory(fsPath(path), ec) && ec)
        return failed(QString::fromStdString(ec.message()));
    if (!QFileInfo(path).isDir())
        return failed(QStringLiteral("Not a directory"));
    return {true, {}};
}

WriteResult removeEntry(const QString &path)
{
    std::error_code ec;
    std::filesystem::remove(fsPath(path), ec);
    if (ec)
        return failed(QString::fromStdString(ec.message()));
    return {true, {}};
}

} // namespace setup
