// The wizard window: components and page handlers.
#include "form1.h"

#include "core/installpaths.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTabBar>

namespace setup {
namespace {

const QString kMakerMark = QStringLiteral("Tarnell");
constexpr int kTabHeight = 20;

QPixmap setupPicture()
{
    QPixmap pm(230, 230);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 230);
    g.setColorAt(0, QColor(0x1C, 0x3A, 0x70));
    g.setColorAt(1, QColor(0x5A, 0x8C, 0xC8));
    p.fillRect(pm.rect(), g);
    // Field lines around a bar magnet: what the instruments measure.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    // The ellipses share the magnet's centre (115, 130) and grow from radii 46 by 23 to 110 by 67,
    // so the widest spans x 5 to 225, inside the 230-pixel square.
    for (int i = 1; i <= 5; ++i)
        p.drawEllipse(QPointF(115, 130), 30.0 + i * 16, 12.0 + i * 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x30, 0x30));
    p.drawRect(QRectF(75, 122, 40, 16));
    p.setBrush(QColor(0x30, 0x50, 0xD0));
    p.drawRect(QRectF(115, 122, 40, 16));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, 230, 40), Qt::AlignCenter, QStringLiteral("КВ-37м"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 190, 230, 24), Qt::AlignCenter, QStringLiteral("связь"));
    return pm;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 8, 73, 25);
    return b;
}

QLabel *label(QWidget *parent, const char *name, QRect geometry, const QString &text = {})
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setText(shownText(text));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

QString shownText(QString text)
{
    // Pairs go first: replacing a lone \r before them would turn one \r\n into two line breaks.
    // "\r\r" still gives an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Only builds the components. The mode, the texts and the shell folders come from startSequence,
// which has to run before the window is shown.
TForm1::TForm1(SetupServices services, QWidget *parent) : QDialog(parent), s_(std::move(services))
{
    build();
}

// Creates the components under this window, so Qt deletes them with it. The member pointers have
// no initial value: none may be used before its line here has run.
void TForm1::build()
{
    setObjectName(QStringLiteral("Form1"));
    // A fixed dialog frame without title-bar buttons, above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(615, 230);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xDD, 0xDD, 0xDD));
    setPalette(pal);
    setAutoFillBackground(true);
    // MS Sans Serif where it exists, else the metric twin of Arial that fits the same boxes.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points: the boxes are fixed in pixels, and a point size would grow with
    // the screen's DPI and could overflow them.
    font.setPixelSize(11);
    setFont(font);

    SetupImage = new QLabel(this);
    SetupImage->setObjectName(QStringLiteral("SetupImage"));
    SetupImage->setGeometry(0, 0, 230, 230);
    SetupImage->setPixmap(setupPicture());

    // Siblings stack in order of creation: the label lies on the picture, and MainPanel, made
    // next, covers the label's last 3 pixels (it is 233 wide, the panel starts at 230).
    StepLabel = new QLabel(kMakerMark, this);
    StepLabel->setObjectName(QStringLiteral("StepLabel"));
    StepLabel->setGeometry(0, 4, 233, 14);
    StepLabel->setAlignment(Qt::AlignCenter);
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(12);
    StepLabel->setFont(bold);
    QPalette lp = StepLabel->palette();
    lp.setColor(QPalette::Window, lp.color(QPalette::Button));
    lp.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    StepLabel->setPalette(lp);
    // A child label leaves its background unpainted by default, so the Window colour set above
    // shows only with this.
    StepLabel->setAutoFillBackground(true);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setGeometry(230, 0, 385, 230);
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    BtnsPanel = new QWidget(MainPanel);
    BtnsPanel->setObjectName(QStringLiteral("BtnsPanel"));
    BtnsPanel->setGeometry(0, 230 - 41, 385, 41);
    FilenamesLabel = label(BtnsPanel, "FilenamesLabel", QRect(8, 4, 369, 13), QStringLiteral("Копирование файлов:"));
    FilenamesLabel->setWordWrap(false);
    FilenamesLabel->hide();
    StepBackwardBtn = button(BtnsPanel, "StepBackwardBtn", QStringLiteral("< Назад"), 8);
    StepBackwardBtn->hide();
    ExitBtn = button(BtnsPanel, "ExitBtn", QStringLiteral("Выход"), 221);
    // The forward, remove and end buttons share x = 301, so they occupy one place and the handlers
    // choose which is seen.
    StepForwardBtn = button(BtnsPanel, "StepForwardBtn", QStringLiteral("Далее >"), 301);
    RemoveBtn = button(BtnsPanel, "RemoveBtn", QStringLiteral("Удалить"), 301);
    RemoveBtn->hide();
    EndBtn = button(BtnsPanel, "EndBtn", QStringLiteral("Готово"), 301);
    EndBtn->hide();
    EndBtn->raise();
    // Each call puts the second button right after the first, so the pairs have to be chained in
    // this order: forward, exit, back, remove, end.
    setTabOrder(StepForwardBtn, ExitBtn);
    setTabOrder(ExitBtn, StepBackwardBtn);
    setTabOrder(StepBackwardBtn, RemoveBtn);
    setTabOrder(RemoveBtn, EndBtn);

    // The tab row lies above the visible part of the panel, so only the pages show.
    StepControl = new QTabWidget(MainPanel);
    StepControl->setObjectName(QStringLiteral("StepControl"));
    StepControl->setFocusPolicy(Qt::NoFocus);
    StepControl->tabBar()->hide();
    StepControl->setDocumentMode(true);
    StepControl->setGeometry(0, 0, 385, 230 - 41 - kTabHeight + kTabHeight);

    // The order of these calls fixes the page numbers that the handlers compare with: 0 welcome, 1
    // directory, 2 installing, 3 finish. addTab takes ownership, so the page is made without a
    // parent.
    auto page = [&](const char *name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        StepControl->addTab(w, caption);
        return w;
    };
    TabSheet1 = page("TabSheet1", kMakerMark);
    InstructionsLabel = label(TabSheet1, "InstructionsLabel", QRect(8, 4, 361, 81));
    Memo1 = new QPlainTextEdit(TabSheet1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 88, 361, 89);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    TabSheet2 = page("TabSheet2", QStringLiteral("Каталог"));
    Label1 = label(TabSheet2, "Label1", QRect(8, 8, 361, 65),
                   QStringLiteral("Укажите каталог, в который следует установить ПО «КВ-37м связь»"));
    InstallDriveComboBox = new DriveComboBox(TabSheet2);
    InstallDriveComboBox->setObjectName(QStringLiteral("InstallDriveComboBox"));
    InstallDriveComboBox->setGeometry(8, 32, 361, 19);
    InstallDirList = new DirectoryListBox(TabSheet2);
    InstallDirList->setObjectName(QStringLiteral("InstallDirList"));
    InstallDirList->setGeometry(8, 56, 361, 57);
    InstallDirLabel = label(TabSheet2, "InstallDirLabel", QRect(8, 120, 361, 33),
                            QStringLiteral("ПО «КВ-37м связь» будет установлено в каталог: "));

    TabSheet3 = page("TabSheet3", QStringLiteral("Установка..."));
    Animate1 = new AnimatePlayer(TabSheet3);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(0, 0, 375, 158);
    FilesProgressBar = new QProgressBar(TabSheet3);
    FilesProgressBar->setObjectName(QStringLiteral("FilesProgressBar"));
    FilesProgressBar->setGeometry(8, 144, 358, 13);
    FilesProgressBar->setRange(0, 85);
    FilesProgressBar->setValue(0);
    FilesProgressBar->setTextVisible(false);

    TabSheet4 = page("TabSheet4", QStringLiteral("Завершение"));
    FinalLabel = label(TabSheet4, "FinalLabel", QRect(8, 8, 361, 137),
                       QStringLiteral("ПО «КВ-37м связь» успешно установлено на компьютер."));
    auto check = [&](const char *name, QRect g, const QString &text) {
        auto *c = new QCheckBox(text, TabSheet4);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(g);
        return c;
    };
    CheckBox1 = check("CheckBox1", QRect(16, 48, 257, 17), QStringLiteral("Создать ярлык на рабочем столе"));
    CheckBox2 = check("CheckBox2", QRect(16, 80, 265, 17), QStringLiteral("Запустить программу «КВ-37м связь»"));
    CheckBox3 = check("CheckBox3", QRect(16, 112, 281, 17), QStringLiteral("Открыть руководство по эксплуатации"));
    StepControl->setCurrentIndex(0);
    StepControl->lower();

    // Connected last, so nothing set during building can reach a handler that needs a component
    // not yet created.
    connect(ExitBtn, &QPushButton::clicked, this, &TForm1::ExitBtnClick);
    connect(StepBackwardBtn, &QPushButton::clicked, this, &TForm1::StepBackwardBtnClick);
    connect(StepForwardBtn, &QPushButton::clicked, this, &TForm1::StepForwardBtnClick);
    connect(RemoveBtn, &QPushButton::clicked, this, &TForm1::RemoveBtnClick);
    connect(EndBtn, &QPushButton::clicked, this, &TForm1::EndBtnClick);
    connect(InstallDirList, &DirectoryListBox::directoryChanged, this, &TForm1::InstallDirListChange);
    connect(InstallDirList, &QListWidget::itemClicked, this, &TForm1::InstallDirListClick);
    // Sent when the user picks an entry, even the current one, and not when code changes the
    // index; startSequence therefore has to set the list's root itself.
    connect(InstallDriveComboBox, &QComboBox::activated, this, &TForm1::InstallDriveComboBoxChange);

    // rect().center() is (307, 114), so a screen centre of (959, 519) puts the window at (652,
    // 405).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::setLabel(QLabel *l, const QString &text)
{
    l->setText(shownText(text));
}

// Picks the removal or the install mode, fills the first page to match, then reads the two common
// folders, without which it returns false.
bool TForm1::startSequence()
{
    // 2-3: the product key decides the mode.
    platform::RegistryKey product;
    removalMode_ = product.open(QStringLiteral("\\SOFTWARE\\KV37"));
    product.close();
    if (removalMode_) {
        setWindowTitle(QStringLiteral("Удаление ПО «КВ-37м связь»"));
        StepForwardBtn->hide();
        RemoveBtn->show();
        Memo1->hide();
        setLabel(InstructionsLabel,
                 QStringLiteral("ПО «КВ-37м связь» уже установлено на данном компьютере.\r\rХотите удалить ПО «КВ-37м "
                                "связь»?"));
    } else {
        // 4: the survey.
        setWindowTitle(QStringLiteral("Установка ПО «КВ-37м связь»"));
        StepForwardBtn->show();
        RemoveBtn->hide();
        SystemSurvey survey(s_.survey);
        SystemSummary = survey.summary();
        setLabel(InstructionsLabel,
                 QStringLiteral("Вас приветствует программа установки ПО «КВ-37м связь»!\r\rДля установки ПО «КВ-37м "
                                "связь» на компьютер нажмите «Далее»,\rдля отмены нажмите «Выход».\r\rСведения о "
                                "компьютере:"));
        SystemSummary += QStringLiteral("\r\nОперационная система: ") + survey.GetOSName();
        Memo1->setPlainText(shownText(SystemSummary));
        // 5: an old Windows holds the installation back; then the default directory.
        if (survey.hasVersionQuery() && survey.GetOSKind() <= 2)
            StepForwardBtn->setEnabled(false);
        InstallDriveComboBox->setDrives(s_.driveRoots ? s_.driveRoots() : QStringList{});
        platform::RegistryKey cv;
        QString programFiles;
        if (cv.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion")))
            programFiles = cv.readString(QStringLiteral("ProgramFilesDir")).value_or(QString());
        // Only a complete absolute folder is a base: anything else would install below the working folder.
        if (isAbsoluteBase(programFiles)) {
            const QString drive = s_.driveOf ? s_.driveOf(programFiles) : QString();
            // Box and list get the same drive, which InstallDriveComboBoxChange relies on to tell
            // a new choice from the current one. The root goes in before the folder, the same
            // order as there.
            InstallDriveComboBox->setDrive(drive);
            InstallDirList->setRoot(drive);
            InstallDirList->setDirectory(programFiles);
        }
    }
    // 6: the shell folders, in both modes.
    platform::RegistryKey folders;
    const bool opened =
        folders.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    // A key that did not open and a missing value both give nullopt and the same message. Past
    // this check the key is known to be open.
    const auto desktop = opened ? folders.readString(QStringLiteral("Common Desktop")) : std::nullopt;
    if (!desktop) {
        QMessageBox::information(nullptr, QStringLiteral("Setup"),
                                 QStringLiteral("Не удалось обнаружить рабочий стол!"));
        return false;
    }
    CommonDesktopDir = *desktop;
    const auto programs = folders.readString(QStringLiteral("Common Programs"));
    if (!programs) {
        QMessageBox::information(nullptr, QStringLiteral("Setup"),
                                 QStringLiteral("Не удалось обнаружить программное меню!"));
        return false;
    }
    CommonProgramsDir = *programs;
    // 7: the tabs stay hidden; the first page shows, its first button ready for Enter.
    selectPage(0);
    (removalMode_ ? RemoveBtn : StepForwardBtn)->setFocus();
    return true;
}

// Turns the page and the caption together, taking the caption from the tab's text. The index is
// not checked here; the forward and back handlers test theirs before calling.
void TForm1::selectPage(int index)
{
    StepControl->setCurrentIndex(index);
    StepLabel->setText(StepControl->tabText(index));
}

// Serves the button, the install run's finish callback and RemoveBtnClick alike: it moves one page
// on, then does that page's work. A click on the directory page runs the whole installation inside
// this call, and the finish callback enters the handler again to turn from page 2 to 3.
void TForm1::StepForwardBtnClick()
{
    const int index = StepControl->currentIndex() + 1;
    if (index >= StepControl->count())
        return; // no page after the finish page
    selectPage(index);
    StepBackwardBtn->setVisible(index >= 1);
    if (index == 1) {
        ExitBtn->hide();
        StepForwardBtn->setText(QStringLiteral("Установить"));
        // No usable folder yet (none given, or not a real one): the page waits for a choice.
        if (!hasUsableBase())
            InstallDirListChange();
    }
    if (index == 2) {
        StepForwardBtn->hide();
        StepBackwardBtn->hide();
        FilenamesLabel->show();
        Animate1->setResName(QStringLiteral("INSTALL"));
        Animate1->play();
        FilesProgressBar->setValue(0);
        // Answers every request with nullopt, so the run has a source to ask even when the
        // services hold no payload, as SetupServices::system leaves them.
        static const struct NoPayload : PayloadSource {
            std::optional<QByteArray> bytes(const QString &, const QString &) const override { return std::nullopt; }
        } none;
        // The folder is read now, after the directory page has been left, so the choice is settled
        // for this run. An absent systemDirectory service passes an empty path.
        InstallRun run(InstallRun::contextFor(installBase(), s_.systemDirectory ? s_.systemDirectory() : QString(),
                                              s_.ownProgramFile, CommonProgramsDir),
                       s_.payload ? *s_.payload : none, runUi(), s_.installHooks);
        run.run(); // its last step comes back here for the finish page
        showInstallReport(run.report());
    }
    // Asks the control, not index: after an installation the nested call has already turned the
    // page, so index is still 2 here while the current page is 3. The block then runs in both
    // calls, so its steps have to bear repeating.
    if (StepControl->currentIndex() == 3) {
        Animate1->stop();
        ExitBtn->hide();
        StepBackwardBtn->hide();
        FilenamesLabel->hide();
        EndBtn->show();
        EndBtn->setFocus(); // Enter finishes
    }
}

void TForm1::StepBackwardBtnClick()
{
    const int index = StepControl->currentIndex() - 1;
    if (index < 0)
        return;
    selectPage(index);
    StepBackwardBtn->setVisible(index >= 1);
    if (index == 0) {
        ExitBtn->show();
        StepForwardBtn->setText(QStringLiteral("Далее >"));
        // Without a folder the directory page is the only place to choose one: it stays reachable.
        if (!hasUsableBase())
            StepForwardBtn->setEnabled(true);
    }
}

void TForm1::ExitBtnClick()
{
    // Has to be set first: closeEvent refuses a close while it is false.
    closing_ = true;
    close();
}

// Carries out the ticked actions in order, shortcut, program, manual, then closes. An action needs
// both its box and its hook; a ticked box without a hook is passed over.
void TForm1::EndBtnClick()
{
    const QChar sep = separator(hostPathStyle());
    const QString root = installRoot(installBase());
    const QString program = root + sep + applicationFileName();
    if (CheckBox1->isChecked() && s_.finishHooks.createDesktopShortcut)
        s_.finishHooks.createDesktopShortcut(program, CommonDesktopDir);
    if (CheckBox2->isChecked() && s_.finishHooks.startProgram)
        s_.finishHooks.startProgram(program);
    if (CheckBox3->isChecked() && s_.finishHooks.openManual)
        s_.finishHooks.openManual(root + sep + QStringLiteral("Program manual.pdf"));
    closing_ = true;
    close();
}

// Runs the removal on the installing page within this one call, then lets StepForwardBtnClick move
// to the finish page, so both modes end on the same page and button.
void TForm1::RemoveBtnClick()
{
    // 1. The installing page becomes the removal page.
    const QString removing = QString::fromUtf16(kRemovingCaption);
    StepLabel->setText(removing);
    // selectPage copies the caption from the tab, so the tab is renamed first.
    StepControl->setTabText(2, removing);
    selectPage(2);
    // 2.
    Animate1->setResName(QStringLiteral("REMOVE"));
    Animate1->play();
    FilenamesLabel->show();
    FilesProgressBar->setValue(0);
    FilesProgressBar->setMaximum(kRemovalProgressMaximum);
    // 3. The finish page's boxes go too, unchecked, so EndBtnClick only closes the window.
    for (QWidget *w :
         {static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(CheckBox2), static_cast<QWidget *>(CheckBox3),
          static_cast<QWidget *>(RemoveBtn), static_cast<QWidget *>(ExitBtn)})
        w->hide();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);
    // 4. The removal; its messages (a tree that is not there, errors) before going on.
    RemovalReport report;
    if (s_.removalHooks.removeInstallation) {
        RemovalView view;
        view.show = [this](const QString &text) {
            FilenamesLabel->setText(shownText(text));
            // setText only schedules painting; repaint draws the text at once, while the removal
            // still holds this call.
            FilenamesLabel->repaint();
        };
        view.advance = [this](int steps) {
            FilesProgressBar->setValue(clampedProgress(FilesProgressBar->value(), steps, FilesProgressBar->maximum()));
        };
        view.pause = [this](int ms) {
            if (s_.pause)
                s_.pause(ms);
        };
        const RemovalContext context{CommonDesktopDir, CommonProgramsDir, s_.ownProgramFile};
        report = s_.removalHooks.removeInstallation(view, context);
        for (const QString &message : removalMessages(report))
            QMessageBox::information(this, QStringLiteral("Setup"), message);
    }
    // 5.
    report.uninstallEntryLeft = !(s_.removalHooks.deleteUninstallEntry && s_.removalHooks.deleteUninstallEntry());
    // 6-8. The finish page says what really happened: success only when nothing stayed.
    showRemovalReport(report);
    // Moves from page 2 to 3, where the same handler stops the animation and shows EndBtn. The
    // button changes below have to follow it, since it sets their visibility itself.
    StepForwardBtnClick();
    StepBackwardBtn->hide();
    StepForwardBtn->show();
    StepForwardBtn->setText(QStringLiteral("Готово"));
    // EndBtn lies exactly over StepForwardBtn and takes the clicks, which lead to EndBtnClick; the
    // forward handler does nothing on the last page.
    EndBtn->raise();
}

void TForm1::setDirectoryVerdict(bool canInstall, const QString &text)
{
    StepForwardBtn->setEnabled(canInstall);
    QPalette p = InstallDirLabel->palette();
    p.setColor(QPalette::WindowText, canInstall ? QColor(0, 0, 0) : QColor(255, 0, 0));
    InstallDirLabel->setPalette(p);
    setLabel(InstallDirLabel, text);
}

bool TForm1::hasUsableBase() const
{
    // Without a real folder the paths of the tree, the links and DB would all be relative.
    const QString dir = InstallDirList->directory();
    // The absolute check comes first because QFileInfo resolves a relative path against the
    // working folder and could find a directory there. The disk is asked on each call, so a folder
    // deleted since it was chosen no longer counts.
    return isAbsoluteBase(dir) && QFileInfo(dir).isDir();
}

// Decides whether the chosen folder can take the installation, in the order folder, free space,
// approval; the first failure sets its message and ends the check. It also runs when page 1 opens
// without a usable folder.
void TForm1::InstallDirListChange()
{
    const QString dir = InstallDirList->directory();
    if (!hasUsableBase()) {
        setDirectoryVerdict(false, QStringLiteral("Каталог для установки не выбран.\rВыберите диск и каталог."));
        return;
    }
    const auto bytes = s_.availableBytes ? s_.availableBytes(dir) : std::nullopt;
    // Free space that cannot be told counts as too little: nothing is written to an unknown place.
    if (!bytes || !enoughFreeSpace(*bytes)) {
        // The file system that was measured, which need not be the one the drive box shows.
        const QString measured = s_.driveOf ? s_.driveOf(dir) : InstallDriveComboBox->drive();
        setDirectoryVerdict(false, QStringLiteral("Недостаточно свободного места на диске ") + measured);
        return;
    }
    setDirectoryVerdict(true, QStringLiteral("ПО «КВ-37м связь» будет установлено в каталог: \r") + installRoot(dir));
}

void TForm1::showFailureInRed()
{
    QPalette p = FinalLabel->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    FinalLabel->setPalette(p);
}

void TForm1::showRemovalReport(const RemovalReport &report)
{
    setLabel(FinalLabel, removalFinalText(report));
    if (!report.complete())
        showFailureInRed();
}

void TForm1::showInstallReport(const InstallReport &report)
{
    setLabel(FinalLabel, installFinalText(report));
    if (report.complete())
        return;
    // What failed takes the page; nothing is offered for a tree that is not whole.
    showFailureInRed();
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3}) {
        // EndBtnClick looks at the check, not at visibility, so a hidden box that stayed checked
        // would still start its action.
        box->setChecked(false);
        box->hide();
    }
}

// A click measures again even if the folder stays the same, for example after space was freed.
void TForm1::InstallDirListClick()
{
    InstallDirListChange();
}

// Moves the list to the picked drive, or puts the former root back and warns. From C:, a D: that
// is ready but cannot be opened is set, then undone; a D: that is not ready is not set at all.
void TForm1::InstallDriveComboBoxChange()
{
    const QString drive = InstallDriveComboBox->drive();
    if (drive == InstallDirList->root())
        return;
    const QString formerRoot = InstallDirList->root();
    const bool ready = !s_.driveReady || s_.driveReady(drive);
    if (ready) {
        InstallDirList->setRoot(drive);
        if (InstallDirList->setDirectory(drive))
            return;
        InstallDirList->setRoot(formerRoot);
    }
    // The drive cannot be opened: the box blinks, the list stays where it was.
    StepForwardBtn->setEnabled(false);
    auto pause = [this](int ms) {
        if (s_.pause)
            s_.pause(ms);
    };
    // Two red flashes: each colour is repainted at once so that it is seen, then held for 100 ms,
    // 300 ms in all. The last white needs no wait. Without a pause service the colours pass
    // without waiting.
    InstallDriveComboBox->setBackground(QColor(255, 0, 0));
    InstallDriveComboBox->repaint();
    pause(100);
    InstallDriveComboBox->setBackground(Qt::white);
    InstallDriveComboBox->repaint();
    pause(100);
    InstallDriveComboBox->setBackground(QColor(255, 0, 0));
    InstallDriveComboBox->repaint();
    pause(100);
    InstallDriveComboBox->setBackground(Qt::white);
}

// Ties the install run to this window. The callbacks capture this, so the window has to outlive
// the run; StepForwardBtnClick keeps the run as a local for that span.
InstallUi TForm1::runUi()
{
    InstallUi ui;
    ui.showText = [this](const QString &text) {
        FilenamesLabel->setText(shownText(text));
        FilenamesLabel->repaint();
    };
    ui.step = [this] { advanceProgress(1); };
    // User input is held back, so no click can enter a handler from here while the run is going
    // on; painting and timers continue.
    ui.processEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    ui.pause = [this](int ms) {
        if (s_.pause)
            s_.pause(ms);
    };
    ui.finish = [this] { StepForwardBtnClick(); };
    return ui;
}

// QProgressBar ignores a value beyond its range, so the sum is capped: from 84 a step of 3 sets 85
// rather than being lost at 87.
void TForm1::advanceProgress(int by)
{
    // Past the maximum the bar stays full.
    FilesProgressBar->setValue(std::min(FilesProgressBar->value() + by, FilesProgressBar->maximum()));
}

// ExitBtnClick and EndBtnClick set closing_ before they call close; a close from elsewhere, such
// as Alt+F4, is ignored.
void TForm1::closeEvent(QCloseEvent *e)
{
    // No close box: only Exit and the finish button end the program.
    if (closing_)
        e->accept();
    else
        e->ignore();
}

} // namespace setup
