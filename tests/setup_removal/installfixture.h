#pragma once
// A temporary machine for the installer: home, desktop, menu folder and registry store all inside one
// temporary area, and an install tree laid out as the installer writes it (every directory and file
// of the catalogue, with small contents), registered and given its shortcuts.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

namespace fixture {

// The 25 directories (relative to the base) and the 81 files of the install root, plus Setup.
QStringList treeDirectories();
QStringList rootFiles(); // relative to the install root

// path (relative to the area) -> "size mtime mode" or "-> link target"; links are not followed.
std::map<QString, QString> listing(const QString &area);
// Relative paths (files and folders) below folder.
QStringList contents(const QString &folder);

class Machine {
public:
    Machine();
    ~Machine();
    bool valid() const { return area_.isValid() && registry_.isValid(); }

    QString area() const { return area_.path(); }
    QString home() const;
    QString desktop() const;
    QString programs() const;

    // Writes the tree below base, Setup into the root, the registry entries and the shortcuts.
    QString install(const QString &base);
    // Sets "Inst" of the product key as given (the key is created).
    static void setInst(const QString &inst);

private:
    QTemporaryDir area_;
    QTemporaryDir registry_;
    std::map<QByteArray, QByteArray> saved_;
};

} // namespace fixture
