// The program runs as a single instance; the guard dies with the process that held it.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct App {
    QProcess proc;
    explicit App(const QString &lockDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_INSTANCE_DIR"), lockDir);
        if (env.value(QStringLiteral("DISPLAY")).isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(KV_APP_BINARY), {});
        proc.waitForStarted();
    }
    ~App()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished();
        }
    }
};

} // namespace

TEST(SingleInstance, SecondStartEndsSilentlyAndTheFirstRunsOn)
{
    QTemporaryDir lock;
    App first(lock.path());
    // The first copy holds the guard once it is past its splash second.
    ASSERT_FALSE(first.proc.waitForFinished(2500)) << "the first copy must keep running";

    App second(lock.path());
    ASSERT_TRUE(second.proc.waitForFinished(10000));
    EXPECT_EQ(second.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.proc.exitCode(), 0);
    EXPECT_EQ(first.proc.state(), QProcess::Running);
}

TEST(SingleInstance, ACrashedCopyNeverBlocksTheNextStart)
{
    QTemporaryDir lock;
    {
        App crashed(lock.path());
        ASSERT_FALSE(crashed.proc.waitForFinished(1500));
        crashed.proc.kill(); // SIGKILL: no clean-up runs
        crashed.proc.waitForFinished();
    }
    App next(lock.path());
    EXPECT_FALSE(next.proc.waitForFinished(2500)) << "the next start must run";
}
