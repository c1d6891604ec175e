#pragma once
// The installer's wizard window: four pages without tabs (welcome, directory, installing,
// finish), the buttons below them, the picture on the left. Handlers keep their designer
// names; the work they start lives in setup/core.
#include "animate.h"
#include "dirlist.h"
#include "services.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace setup {

// Texts keep \r as the line break; labels show it as a new line.
QString shownText(QString text);

// A dialog, so that Enter presses the focused button as on Windows.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(SetupServices services, QWidget *parent = nullptr);

    // The start sequence (mode, survey, default directory, shell folders). False when the
    // program must end without showing the window (a message has been shown).
    bool startSequence();
    bool removalMode() const { return removalMode_; }
    QString installBase() const { return InstallDirList->directory(); }

    QString CommonDesktopDir;
    QString CommonProgramsDir;
    QString SystemSummary;

    // Components, by their designer names.
    QLabel *SetupImage;
    QLabel *StepLabel;
    QFrame *MainPanel;
    QWidget *BtnsPanel;
    QLabel *FilenamesLabel;
    QPushButton *StepBackwardBtn;
    QPushButton *ExitBtn;
    QPushButton *StepForwardBtn;
    QPushButton *RemoveBtn;
    QPushButton *EndBtn;
    QTabWidget *StepControl;
    QWidget *TabSheet1;
    QLabel *InstructionsLabel;
    QPlainTextEdit *Memo1;
    QWidget *TabSheet2;
    QLabel *Label1;
    DriveComboBox *InstallDriveComboBox;
    DirectoryListBox *InstallDirList;
    QLabel *InstallDirLabel;
    QWidget *TabSheet3;
    AnimatePlayer *Animate1;
    QProgressBar *FilesProgressBar;
    QWidget *TabSheet4;
    QLabel *FinalLabel;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;

public slots:
    void StepForwardBtnClick();
    void StepBackwardBtnClick();
    void ExitBtnClick();
    void EndBtnClick();
    void RemoveBtnClick();
    void InstallDirListChange();
    void InstallDirListClick();
    void InstallDriveComboBoxChange();

    void reject() override {} // Escape does not close the wizard

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void selectPage(int index);
    void setLabel(QLabel *label, const QString &text);
    InstallUi runUi();
    // A complete absolute folder that exists is chosen in the directory list.
    bool hasUsableBase() const;
    // Enables the install on the directory page, or disables it and says why (in red).
    void setDirectoryVerdict(bool canInstall, const QString &text);
    // The finish page after an install run: success, or what failed.
    void showInstallReport(const InstallReport &report);
    // The finish page after a removal: success, or what stayed.
    void showRemovalReport(const RemovalReport &report);
    void showFailureInRed();
    void advanceProgress(int by);

    SetupServices s_;
    bool removalMode_ = false;
    bool closing_ = false;
};

} // namespace setup
