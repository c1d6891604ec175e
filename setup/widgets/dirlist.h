#pragma once
// The drive box and the directory list of the directory page. The list shows the path from
// the drive root down to the current directory, then the current directory's subfolders; a
// double click (or Enter) on an entry moves there. A "drive" is a drive letter on Windows and
// a mount point elsewhere.
#include <QComboBox>
#include <QListWidget>

namespace setup {

class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    QString directory() const { return dir_; }
    // Moves to path; false (and nothing changes) when it cannot be listed. Emits
    // directoryChanged when the directory changes.
    bool setDirectory(const QString &path);
    // Where the list stops going up (the drive root).
    void setRoot(const QString &root) { root_ = root; }
    QString root() const { return root_; }

signals:
    void directoryChanged();

private:
    void fill();
    QString dir_;
    QString root_;
};

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    void setDrives(const QStringList &roots);
    QString drive() const;
    void setDrive(const QString &root); // without the change signal
    void setBackground(const QColor &c);
    QColor background() const { return background_; }

private:
    QColor background_;
};

} // namespace setup
