// Drive box and directory list.
#include "dirlist.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace setup {

// Lets the user walk the folder tree, with one list for folders and one box for drives. Activating
// an entry passes the path stored in it to setDirectory(), which validates it, rebuilds the list
// through fill() and then signals the change. Entries carry their full path as user data, so the
// indented text is for display alone. The drive box keeps roots the same way, and does not touch
// the list itself.
DirectoryListBox::DirectoryListBox(QWidget *parent) : QListWidget(parent)
{
    auto enter = [this](QListWidgetItem *item) {
        if (item)
            setDirectory(item->data(Qt::UserRole).toString());
    };
    connect(this, &QListWidget::itemActivated, this, enter);
}

bool DirectoryListBox::setDirectory(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable() || !QDir(path).exists())
        return false;
    QString clean = QDir::toNativeSeparators(QDir::cleanPath(fi.absoluteFilePath()));
    // A bare "C:" means the drive's current directory on Windows, so it becomes "C:\".
    if (clean.size() == 2 && clean[1] == QLatin1Char(':'))
        clean += QLatin1Char('\\');
    const bool changed = clean != dir_;
    dir_ = clean;
    // Runs even for an unchanged directory, which refreshes the subfolders without a signal. dir_
    // is set first because fill() reads it.
    fill();
    if (changed)
        emit directoryChanged();
    return true;
}

void DirectoryListBox::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain from the root down to the current directory.
    QStringList chain;
    QDir d(dir_);
    const QString root = QDir::cleanPath(root_.isEmpty() ? QDir::rootPath() : root_);
    while (true) {
        chain.prepend(QDir::toNativeSeparators(d.absolutePath()));
        // The second and third tests end the climb when root_ is not an ancestor of the directory.
        if (QDir::cleanPath(d.absolutePath()) == root || d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &p : chain) {
        QString name = QFileInfo(p).fileName();
        // A file system root has no file name, so its path is shown.
        if (name.isEmpty())
            name = p;
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // Done before the subfolders are added, while the last row is still the current directory. For
    // /home/user under / that is row 2, and subfolders are indented by 6 spaces.
    setCurrentRow(count() - 1);
    const QStringList subs = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + s, this);
        item->setData(Qt::UserRole, QDir::toNativeSeparators(QDir(dir_).filePath(s)));
    }
}

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    setBackground(Qt::white);
}

void DriveComboBox::setDrives(const QStringList &roots)
{
    // Clearing and refilling changes the current index, which would otherwise emit change signals.
    const QSignalBlocker block(this);
    clear();
    for (const QString &r : roots) {
        QString text = r;
        if (r.size() >= 2 && r[1] == QLatin1Char(':'))
            text = r.left(2).toUpper();
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), text, r);
    }
}

QString DriveComboBox::drive() const
{
    return currentData().toString();
}

void DriveComboBox::setDrive(const QString &root)
{
    const QSignalBlocker block(this);
    const int i = findData(root);
    // An unknown root leaves the selection as it was.
    if (i >= 0)
        setCurrentIndex(i);
}

void DriveComboBox::setBackground(const QColor &c)
{
    background_ = c;
    setStyleSheet(QStringLiteral("QComboBox { background-color: %1; }").arg(c.name()));
}

} // namespace setup
