// The program runs as a single instance; the guard dies with the process that held it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct App {
    QProcess proc;
    explicit App(const QString &lockDir, const QStringList &args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_INSTANCE_DIR"), lockDir);
        if (env.value(QStringLiteral("DISPLAY")).isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(KV_APP_BINARY), args);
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

namespace {

enum class Planted { LinkToFile, LinkToNothing, Fifo, Folder };

void plant(Planted kind, const QString &lock, const QString &elsewhere)
{
    const QByteArray p = QFile::encodeName(lock);
    switch (kind) {
    case Planted::LinkToFile:
        ASSERT_TRUE(QFile::link(elsewhere, lock));
        break;
    case Planted::LinkToNothing:
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral(".none"), lock));
        break;
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(p.constData(), 0600), 0);
        break;
    case Planted::Folder:
        ASSERT_EQ(::mkdir(p.constData(), 0700), 0);
        break;
    }
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Something at the lock's name that cannot be locked safely, with no copy running: the start runs
// on a fresh lock of its own (whatever a link pointed at stays as it was), and the next start
// finds that lock held.
TEST(SingleInstance, ALockThatCannotBeTakenIsMadeAnewWhenNoCopyAnswers)
{
    for (Planted kind : {Planted::LinkToFile, Planted::LinkToNothing, Planted::Fifo, Planted::Folder}) {
        QTemporaryDir dir, other;
        const QString lock = dir.filePath(QStringLiteral("MyOwnMutex.lock"));
        const QString elsewhere = other.filePath(QStringLiteral("someone's file"));
        {
            QFile f(elsewhere);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        plant(kind, lock, elsewhere);
        App first(dir.path());
        EXPECT_FALSE(first.proc.waitForFinished(2500)) << int(kind) << ": the first start must run";
        EXPECT_TRUE(isRegularFile(lock)) << int(kind);
        App second(dir.path());
        EXPECT_TRUE(second.proc.waitForFinished(10000)) << int(kind) << ": one copy at a time";
        EXPECT_EQ(second.proc.exitCode(), 0) << int(kind);

        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "keep me") << int(kind);
        EXPECT_EQ(QDir(other.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("someone's file")})
            << int(kind) << ": nothing made where a link pointed";
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QStringList{QStringLiteral(".MyOwnMutex*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
            QStringList())
            << int(kind) << ": nothing set aside is left";
    }
}

// A copy runs, and then its lock file is swapped for a link: the copy answers on its socket,
// so a second start ends as it does while the lock is held, and leaves the name as it found it.
TEST(SingleInstance, ALockThatCannotBeTakenMeansACopyRunsWhenOneAnswers)
{
    QTemporaryDir dir, other;
    App first(dir.path());
    ASSERT_FALSE(first.proc.waitForFinished(2500)) << "the first copy must keep running";
    const QString lock = dir.filePath(QStringLiteral("MyOwnMutex.lock"));
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(QFile::link(other.filePath(QStringLiteral("target")), lock));

    App second(dir.path());
    ASSERT_TRUE(second.proc.waitForFinished(10000)) << "a copy runs: the second start must end";
    EXPECT_EQ(second.proc.exitCode(), 0);
    EXPECT_TRUE(QFileInfo(lock).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(other.filePath(QStringLiteral("target"))));
    EXPECT_EQ(first.proc.state(), QProcess::Running);
}
