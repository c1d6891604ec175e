// The folders below the main window never reach up into it: the device, data and chart code
// (their widgets included) speak to the window through interfaces and signals.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Layering, LowerFoldersDoNotIncludeTheShell)
{
    const QString app = QStringLiteral(KV_FIXTURES "/../../app");
    const QRegularExpression upward(QStringLiteral("^\\s*#\\s*include\\s*\"(shell/|form1|form2)"),
                                    QRegularExpression::MultilineOption);
    int files = 0;
    for (const char *folder : {"device", "data", "charts", "common"}) {
        QDirIterator it(app + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            EXPECT_FALSE(upward.match(QString::fromUtf8(f.readAll())).hasMatch()) << path.toStdString();
        }
    }
    EXPECT_GT(files, 20);
}
