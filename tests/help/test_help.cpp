// "Справка": each item opens its manual beside the program, and the built manuals are real
// PDFs whose text (Cyrillic included) can be extracted.
#include "shell/form1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The item is the object name by which the form's action is found, and the file is a name beside
// the program. The title is looked for twice, in the PDF's properties and in its text.
struct Manual {
    const char *item;
    const char *file;
    const char16_t *title;
    const char16_t *body; // a phrase from inside the text
};
const Manual kManuals[] = {
    {"N41", "Program manual.pdf", u"Руководство ПО КВ-37м связь", u"Окно «Выбор устройства»"},
    {"N42", "KV-37m manual.pdf", u"Руководство по эксплуатации индикатора КВ-37м", u"19200 бод"},
    {"N43", "KV-52 manual.pdf", u"Руководство по эксплуатации сканера КВ-52", u"115200 бод"},
};

// Native separators, because the result is compared as a string with the path the form hands to
// shellOpen.
QString besideProgram(const char *file)
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(file));
}

// Waits up to a minute and returns what the program printed, decoded as UTF-8. A bad exit code is
// recorded as a failure, but the caller goes on with whatever output there is.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Help, EachItemOpensItsManualBesideTheProgramWhateverTheCurrentFolder)
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // With the current folder moved to an empty one, a path built relative to it would not lead to
    // the manuals.
    QDir::setCurrent(elsewhere.path());
    TForm1 form;
    QStringList opened;
    // Stands in for the real opening, so no viewer starts and the path can be checked.
    form.shellOpen = [&](const QString &path) {
        opened << path;
        return true;
    };
    for (const Manual &m : kManuals) {
        // Emptied for each item, so that the size check below counts the openings of this trigger
        // alone.
        opened.clear();
        form.findChild<QAction *>(QLatin1String(m.item))->trigger();
        ASSERT_EQ(opened.size(), 1) << m.item;
        EXPECT_EQ(opened[0], besideProgram(m.file));
        EXPECT_TRUE(QFileInfo(opened[0]).isAbsolute());
        EXPECT_TRUE(QFileInfo::exists(opened[0])) << "the build puts the manual there";
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST(Help, BuiltManualsAreValidPdfsWithSearchableRussianText)
{
    for (const Manual &m : kManuals) {
        SCOPED_TRACE(m.file);
        const QString pdf = besideProgram(m.file);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QString title;
        // pdfinfo prints one property per line, with padding after the name. Skipping the 6
        // characters of "Title:" and trimming leaves the value; without such a line the title
        // stays empty and the comparison fails.
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Title:")))
                title = line.mid(6).trimmed();
        EXPECT_EQ(title, QString::fromUtf16(m.title)) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:")));
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // Line breaks and runs of blanks become single spaces, so a phrase that wraps in the PDF
        // is still found.
        const QString flat = text.simplified();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.title))) << text.left(300).toStdString();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.body)));
    }
}

// The manuals quote the menus as the program shows them, spelling and all: every caption of
// the main and popup menus in the program manual, and those each instrument manual names.
TEST(Help, ManualsQuoteTheMenuCaptionsExactly)
{
    TForm1 form;
    QStringList all;
    // A std::function, since the lambda calls itself for submenus. An action that opens a submenu
    // adds its own caption first and then those inside it; actions without text, such as plain
    // separators, add nothing.
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (!a->text().isEmpty())
                all << a->text();
            if (a->menu())
                collect(a->menu()->actions());
        }
    };
    collect(form.menuBar()->actions());
    collect(form.PopupMenu1->actions());
    collect(form.PopupMenu2->actions());
    // Shows that the walk really reached the menus: with an empty list the loop over captions
    // below would pass without checking anything.
    ASSERT_TRUE(all.contains(QStringLiteral("Линйеный график")));
    auto captions = [](const QList<QAction *> &actions) {
        QStringList l;
        for (const QAction *a : actions)
            l << a->text();
        return l;
    };
    // Captions that both instrument manuals must quote; each adds its own below.
    const QList<QAction *> device = {form.N11, form.MenuItem21, form.MenuItem22, form.MenuItem23, form.N131};
    const struct {
        const char *file;
        QStringList captions;
    } cases[] = {
        {"Program manual.pdf", all},
        {"KV-37m manual.pdf", captions(device + QList<QAction *>{form.N21, form.N22, form.N32, form.N35})},
        {"KV-52 manual.pdf", captions(device + QList<QAction *>{form.N23, form.N24, form.N25, form.N26, form.N27,
                                                                form.N28, form.N33, form.N34})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // In content order, so a table cell's lines stay together.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              besideProgram(c.file), QStringLiteral("-")})
                .simplified();
        for (const QString &caption : c.captions)
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    }
}
