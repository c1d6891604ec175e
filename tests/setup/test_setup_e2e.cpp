// The real Setup program, driven with real keys under the X server of the test run, installs
// into a temporary root; the tree is then compared file by file with the catalogue and the
// payload the build appended.
#include "core/catalogue.h"
#include "core/installpaths.h"
#include "core/payload.h"
#include "sandbox.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace setup;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

TEST(SetupEndToEnd, InstallsTheCatalogueIntoATemporaryRoot)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool";
    Sandbox box;
    const QString base = box.mkdir("Programs");
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                      QStringLiteral("ProgramFilesDir"), base);
    const QString root = installRoot(base);

    QProcess setupProgram;
    setupProgram.start(QStringLiteral(KV_SETUP_FILE), {});
    ASSERT_TRUE(setupProgram.waitForStarted());
    const QString pid = QString::number(setupProgram.processId());
    ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus",
                         "--sync", "key", "Return"}));
    // Welcome page -> directory page -> install.
    ASSERT_TRUE(xdotool(
        {"search", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus", "--sync", "key", "Return"}));
    // Enter on the finish page ends the program; keys sent during the run wait for it.
    for (int i = 0; i < 100 && setupProgram.state() != QProcess::NotRunning; ++i) {
        if (QFileInfo::exists(root + "/Setup"))
            xdotool(
                {"search", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus", "key", "Return"});
        setupProgram.waitForFinished(300);
    }
    if (setupProgram.state() != QProcess::NotRunning) {
        setupProgram.kill();
        setupProgram.waitForFinished();
        FAIL() << "Setup did not end on the finish page";
    }
    EXPECT_EQ(setupProgram.exitCode(), 0);

    PayloadArchive payload;
    ASSERT_TRUE(payload.open(QStringLiteral(KV_SETUP_FILE)));
    QStringList expected{QStringLiteral("Setup")};
    for (const PayloadItem &item : payloadCatalogue()) {
        const QString rel = nativeRelative(hostTarget(item), PathStyle::Posix);
        const QString path = item.place == Place::SystemDir ? box.path("data/kv37m/system/") + rel : root + "/" + rel;
        if (item.place == Place::InstallRoot)
            expected << rel;
        if (item.name == QLatin1String("CONFIG"))
            EXPECT_TRUE(readAll(path).contains("\r\nDB=" + (root + "/Data").toUtf8() + "\r\n"));
        else
            EXPECT_EQ(readAll(path), payload.bytes(item.type, item.name).value_or("<no resource>")) << qPrintable(rel);
    }
    QStringList found;
    for (QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        found << QDir(root).relativeFilePath(it.next());
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(readAll(root + "/Setup"), readAll(QStringLiteral(KV_SETUP_FILE)));
    EXPECT_TRUE(QFileInfo(root + "/KV-37m").isExecutable());
    EXPECT_TRUE(QFileInfo(root + "/Data").isDir() && QDir(root + "/Data").isEmpty());
    EXPECT_TRUE(QFileInfo(root + "/Output").isDir() && QDir(root + "/Output").isEmpty());
}

} // namespace
