// "Справка": each item opens its manual beside the program, and the built manuals are real
// PDFs whose text (Cyrillic included) can be extracted.
#include "shell/form1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

QString besideProgram(const char *file)
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(file));
}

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
    QDir::setCurrent(elsewhere.path());
    TForm1 form;
    QStringList opened;
    form.shellOpen = [&](const QString &path) {
        opened << path;
        return true;
    };
    for (const Manual &m : kManuals) {
        opened.clear();
        form.findChild<QAction *>(QLatin1String(m.item))->trigger();
        ASSERT_EQ(opened.size(), 1) << m.item;
        EXPECT_EQ(opened[0], besideProgram(m.file));
        EXPECT_TRUE(QFileInfo(opened[0]).isAbsolute());
        EXPECT_TRUE(QFileInfo::exists(opened[0])) << "the build puts the manual there";
    }
    QDir::setCurrent(before);
}

TEST(Help, BuiltManualsAreValidPdfsWithSearchableRussianText)
{
    for (const Manual &m : kManuals) {
        SCOPED_TRACE(m.file);
        const QString pdf = besideProgram(m.file);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QString title;
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Title:")))
                title = line.mid(6).trimmed();
        EXPECT_EQ(title, QString::fromUtf16(m.title)) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:")));
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        const QString flat = text.simplified();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.title))) << text.left(300).toStdString();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.body)));
    }
}
