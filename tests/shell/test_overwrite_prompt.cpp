// Saving onto an existing file through the real overwrite prompt, answered with real keys,
// clicks and a real close: only Yes and No may touch the file.
#include "data/widgets/samplegrid.h"
#include "shell/dialogs.h"
#include "shell/form1.h"
#include "shell/overwriteprompt.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The file dialog is replaced (it only names the file); the prompt is the real one.
struct RealPromptUi : DialogCsvSaveUi {
    // Must be set before the save is started, since chooseFile hands it out as the user's choice.
    QString file;
    // Collected rather than shown, so no further box waits for an answer and the test can compare
    // the texts.
    QStringList messages;
    explicit RealPromptUi(QWidget *parent) : DialogCsvSaveUi(parent) {}
    std::optional<QString> chooseFile(const QString &) override { return file; }
    void showMessage(const QString &text) override { messages << text; }
};

QByteArray readAll(const QString &p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// WriteOnly truncates, so an existing file is replaced as a whole. It is closed on return, before
// the next step reads it.
void writeAll(const QString &p, const QByteArray &b)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

// Matches the exact label and skips hidden buttons; null when there is no such button.
QPushButton *buttonCalled(QWidget *box, const QString &text)
{
    for (QPushButton *b : box->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// Answers the next modal box with `answer` once it is up; records what it saw.
struct PromptSeen {
    bool shown = false;
    int height = 0;
    QStringList buttonsLeftToRight;
};

// A zero timer fires inside the event loop that the modal box runs, which is how the box gets
// answered while the caller is blocked in it. The lambda copies `answer` but only points to
// `seen`, which must therefore live until the box is answered.
void answerPromptWith(const std::function<void(QWidget *)> &answer, PromptSeen *seen)
{
    QTimer::singleShot(0, [=] {
        QWidget *box = QApplication::activeModalWidget();
        // The cast gives null both for no modal widget and for one of another kind, so either case
        // tries again on a later pass.
        if (!qobject_cast<QMessageBox *>(box)) {
            answerPromptWith(answer, seen); // not up yet
            return;
        }
        seen->shown = true;
        // Late layout requests (fonts, style, window manager) must not shrink it either.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        seen->height = box->height();
        // Runs only when KV_SCREENSHOT_DIR is set; the recorded height is already taken by then.
        if (const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QElapsedTimer painted; // the window manager frames and places it, then it paints
            painted.start();
            while (painted.elapsed() < 800)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            // The frame geometry includes the title bar and borders, so the grab is taken from the
            // screen and not from the widget.
            const QRect r = box->frameGeometry();
            std::printf("overwrite prompt: client %d x %d, frame %d x %d\n", box->width(), box->height(), r.width(),
                        r.height());
            box->screen()
                ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                .save(shots + QStringLiteral("/overwrite_prompt.png"));
        }
        auto buttons = box->findChildren<QPushButton *>();
        // findChildren does not return the buttons in screen order, so they are sorted by their x
        // position.
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (QPushButton *b : buttons)
            if (b->isVisible())
                seen->buttonsLeftToRight << b->text();
        // Comes last because the answer closes the box: everything to be recorded must be read
        // before it.
        answer(box);
    });
}

} // namespace

// Every case saves the same two rows onto the same old content. Yes keeps the old rows and appends
// a separator and the new ones, No replaces the file, and Escape or the close box leaves it alone
// and reports that it was not saved.
TEST(OverwritePrompt, OnlyYesAndNoTouchTheExistingFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src.csv"));
    const QByteArray rows = "10:00:00;01,50\r\n10:00:01;02,50\r\n";
    writeAll(source, rows);
    const QByteArray old = "09:00:00;05,00\r\n";
    const QByteArray separator = "              \r\n";

    struct Case {
        const char *name;
        std::function<void(QWidget *)> answer;
        QByteArray expected;
        bool notSavedMessage;
    };
    // The button is looked up when the answer runs, because no box exists yet while the table of
    // cases is built.
    const auto click = [](const char *text) {
        return [=](QWidget *box) { QTest::mouseClick(buttonCalled(box, QString::fromLatin1(text)), Qt::LeftButton); };
    };
    const std::vector<Case> cases = {
        {"Escape", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); }, old, true},
        {"close box", [](QWidget *box) { box->close(); }, old, true},
        {"Yes", click("Yes"), old + separator + rows, false},
        {"No", click("No"), rows, false},
        {"Enter takes the default, Yes", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); },
         old + separator + rows, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 form;
        form.messageSink = [](const QString &) {};
        auto ui = std::make_unique<RealPromptUi>(&form);
        // Kept before the move, so the test can still reach the object that the form then owns.
        RealPromptUi *uiSeen = ui.get();
        form.csvSaveUi = std::move(ui);
        form.show();
        form.LoadCsvFile(source);
        const QString target = dir.filePath(QStringLiteral("target.csv"));
        // Written anew for each case, since the Yes, No and Enter cases change the file.
        writeAll(target, old);
        uiSeen->file = target;

        PromptSeen seen;
        // Must be armed before N131Click, which does not return until the prompt is closed.
        answerPromptWith(c.answer, &seen);
        form.N131Click();

        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.buttonsLeftToRight, (QStringList{"Yes", "No", "Retry"}));
        // Measured after the extra event passes, so a late layout that changed the height would
        // fail here.
        EXPECT_EQ(seen.height, OverwritePrompt::kHeight);
        EXPECT_EQ(readAll(target), c.expected);
        EXPECT_EQ(uiSeen->messages,
                  c.notSavedMessage ? QStringList{QStringLiteral("Файл target.csv не был сохранен")} : QStringList{});
    }
}
