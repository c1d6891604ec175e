// A file given to a second start reaches the running copy whole, a flood of starts neither
// stacks message boxes nor leaves the copy deaf, a failed hand-over is reported, and the
// folder the starts meet in cannot be chosen by another user.
#include "platform/singleinstance.h"
#include "shell/fileinbox.h"
#include "shell/form1.h"
#include "shell/outsidefilequeue.h"
#include "support/eventloop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kCsv = QStringLiteral(KV_FIXTURES "/map_grid.csv");

// Sets (or, with a null value, removes) environment variables for the life of the object.
class EnvScope {
public:
    EnvScope(std::initializer_list<std::pair<const char *, const char *>> vars)
    {
        for (auto [name, value] : vars) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            value ? qputenv(name, value) : qunsetenv(name);
        }
    }
    ~EnvScope()
    {
        for (const Saved &s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// This test plays the running copy: it holds the guard and listens in the folder the
// environment names; what arrives is collected.
struct RunningCopy {
    platform::SingleInstanceGuard guard{QStringLiteral("MyOwnMutex")};
    QStringList received;
    FileInbox inbox{[this](const QString &p) { received << p; }};
    bool start() { return guard.acquire() && inbox.listen(); }
};

// A second start of the program with `args`, run to its end while this process serves.
struct SecondStart {
    int code = -1;
    QString err;
};
SecondStart startSecond(const QStringList &args, const QString &cwd, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(KV_APP_BINARY), args);
    spinUntil([&] { return p.state() == QProcess::NotRunning || p.waitForFinished(10); }, 30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QProcessEnvironment envWith(const QString &name, const QString &value)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(name, value);
    return env;
}

} // namespace

TEST(HandOver, AnyNameArrivesWhole)
{
    QTemporaryDir inst, cwd;
    EnvScope env{{"KV_INSTANCE_DIR", QFile::encodeName(inst.path()).constData()}};
    RunningCopy copy;
    ASSERT_TRUE(copy.start());
    const QString names[] = {QStringLiteral("line\nbreak.csv"),
                             QStringLiteral(" leading.csv"),
                             QStringLiteral("trailing.csv "),
                             QStringLiteral("  "),
                             QStringLiteral("cr\r"),
                             QStringLiteral("Замеры ё\t1.csv")};
    for (const QString &name : names) {
        copy.received.clear();
        const SecondStart s = startSecond({name}, cwd.path(), envWith(QStringLiteral("KV_INSTANCE_DIR"), inst.path()));
        EXPECT_EQ(s.code, 0) << s.err.toStdString();
        spinUntil([&] { return !copy.received.isEmpty(); }, 2000);
        EXPECT_EQ(copy.received.join(u'|').toStdString(), (cwd.path() + QLatin1Char('/') + name).toStdString());
    }
}

TEST(HandOver, AStartWhoseFileIsNotTakenSaysSo)
{
    QTemporaryDir inst;
    EnvScope env{{"KV_INSTANCE_DIR", QFile::encodeName(inst.path()).constData()}};
    platform::SingleInstanceGuard guard(QStringLiteral("MyOwnMutex")); // a copy runs, but never listens
    ASSERT_TRUE(guard.acquire());
    QProcessEnvironment headless = envWith(QStringLiteral("KV_INSTANCE_DIR"), inst.path());
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const SecondStart s = startSecond({kCsv}, inst.path(), headless);
    EXPECT_EQ(s.code, 1);
    const QRegularExpression line(QStringLiteral("^KV-37m: .*") + QRegularExpression::escape(kCsv),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(s.err).hasMatch()) << s.err.toStdString();
    // A name with a line break still gives one line.
    const SecondStart broken = startSecond({QStringLiteral("two\nlines.csv")}, inst.path(), headless);
    EXPECT_EQ(broken.code, 1);
    const QString last = broken.err.section(u'\n', -2, -2); // Qt may note its environment first
    EXPECT_TRUE(last.startsWith(QStringLiteral("KV-37m: ")) && last.contains(QStringLiteral("two lines.csv")))
        << broken.err.toStdString();
}

// Hundreds of starts with files that do not exist: one message box at a time, naming the count,
// answered with a real key.
TEST(HandOver, ABurstOfMissingFilesGivesOneBoxAtATime)
{
    QTemporaryDir inst;
    EnvScope env{{"KV_INSTANCE_DIR", QFile::encodeName(inst.path()).constData()}};
    TForm1 form;
    form.show();
    OutsideFileQueue outside([&](const QStringList &paths) { form.openCsvsFromOutside(paths); });
    FileInbox inbox([&](const QString &p) { outside.add(p); });
    ASSERT_TRUE(inbox.listen());

    constexpr int kStarts = 300;
    std::atomic<int> delivered{0};
    std::atomic<bool> sent{false};
    std::thread starts([&] {
        for (int i = 0; i < kStarts; ++i)
            delivered += FileInbox::handOver(inst.filePath(QStringLiteral("missing-%1.csv").arg(i)));
        sent = true;
    });
    int boxes = 0, mostAtOnce = 0, named = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QList<QMessageBox *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                shown << box;
        mostAtOnce = std::max(mostAtOnce, int(shown.size()));
        // Boxes stay up while the starts go on, as when nobody is at the screen.
        if (shown.isEmpty() || !sent || shown[0]->property("counted").toBool())
            return;
        QMessageBox *box = shown[0];
        box->setProperty("counted", true);
        ++boxes;
        const QString text = box->text();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Не найдено файлов: (\\d+)\\.")).match(text);
        named += m.hasMatch() ? m.captured(1).toInt() : text.startsWith(QStringLiteral("Файл \"")) ? 1 : 0;
        QTest::keyClick(box, Qt::Key_Return);
    });
    watch.start(50);
    spinUntil([&] { return sent && named == kStarts; }, 60000);
    starts.join();
    EXPECT_EQ(delivered, kStarts);
    EXPECT_EQ(named, kStarts);
    EXPECT_LE(boxes, 2) << "one box for the burst, and one for what came while it was up";
    EXPECT_EQ(mostAtOnce, 1);
}

// The running copy is held to a few descriptors more than it uses and flooded with idle
// connections: it runs out, and yet soon takes files again.
TEST(HandOver, TheRunningCopyRecoversFromRunningOutOfDescriptors)
{
    QTemporaryDir inst;
    EnvScope env{{"KV_INSTANCE_DIR", QFile::encodeName(inst.path()).constData()}};
    QProcess running;
    running.setProcessEnvironment(envWith(QStringLiteral("KV_INSTANCE_DIR"), inst.path()));
    running.start(QStringLiteral(KV_APP_BINARY), {});
    ASSERT_TRUE(running.waitForStarted());
    const QString socket = FileInbox::serverName();
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(socket); }, 20000));
    ASSERT_TRUE(FileInbox::handOver(kCsv));
    // The file is loaded and drawn first: drawing may start the painter's worker threads, and a
    // thread that cannot get its wake-up descriptor ends the whole process in GLib.
    spinUntil([] { return false; }, 2000);

    const qint64 pid = running.processId();
    const qsizetype inUse = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size();
    const rlimit few{rlim_t(inUse + 3), rlim_t(inUse + 3)};
    ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_NOFILE, &few, nullptr), 0);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(socket);
        idle.back()->waitForConnected(200);
    }
    // The idle ones stay connected: the copy has to let them go itself.
    EXPECT_TRUE(FileInbox::handOver(kCsv, 15000)) << "the copy listens again";
    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished();
}

// Another process of this user keeps every place of the running copy taken with connections that
// never send a byte, reconnecting as soon as one is dropped. A real second start still gets its
// file through, and the copy goes on taking files while the flood lasts.
TEST(HandOver, AFloodOfQuietConnectionsLetsARealStartThrough)
{
    QTemporaryDir inst;
    EnvScope env{{"KV_INSTANCE_DIR", QFile::encodeName(inst.path()).constData()}};
    RunningCopy copy;
    ASSERT_TRUE(copy.start());
    const QByteArray socketPath = QFile::encodeName(FileInbox::serverName());

    std::atomic<bool> stop{false};
    std::atomic<int> made{0};
    std::thread flood([&] {
        constexpr int kHeld = 4 * (FileInbox::kMaxConnections + FileInbox::kBacklog);
        std::vector<int> held(kHeld, -1);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, socketPath.constData(), size_t(socketPath.size()));
        while (!stop) {
            for (int &fd : held) {
                if (fd < 0) {
                    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0) {
                        ++made;
                    } else {
                        ::close(fd); // the queue is full: try again at once
                        fd = -1;
                    }
                    continue;
                }
                char byte;
                const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN)) { // dropped by the copy: take its place again
                    ::close(fd);
                    fd = -1;
                }
            }
        }
        for (int fd : held)
            if (fd >= 0)
                ::close(fd);
    });
    spinUntil([&] { return made > FileInbox::kMaxConnections + FileInbox::kBacklog; }, 5000);
    spinUntil([] { return false; }, 500); // the flood in full swing

    QProcessEnvironment headless = envWith(QStringLiteral("KV_INSTANCE_DIR"), inst.path());
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i < 3; ++i) {
        copy.received.clear();
        const SecondStart s = startSecond({kCsv}, inst.path(), headless);
        EXPECT_EQ(s.code, 0) << "start " << i << ": " << s.err.toStdString();
        spinUntil([&] { return !copy.received.isEmpty(); }, 2000);
        EXPECT_EQ(copy.received.join(u'|').toStdString(), kCsv.toStdString()) << "start " << i;
    }
    stop = true;
    flood.join();
    EXPECT_GT(made, 3 * (FileInbox::kMaxConnections + FileInbox::kBacklog)) << "the flood ran";
}

// Without XDG_RUNTIME_DIR the starts meet in kv37m-<uid> in the temporary folder. Made first
// by someone else, it is passed over: a fresh private folder is made, both starts find it,
// and nothing is put into the other's folder.
TEST(RuntimeFolder, OneMadeBySomeoneElseIsNotUsed)
{
    ASSERT_EQ(::geteuid(), 0u) << "making a folder of another owner needs root";
    const QString base = QStringLiteral("kv37m-%1").arg(::getuid());
    enum Kind { None, OtherOwner, OpenToAll, Link };
    for (Kind kind : {None, OtherOwner, OpenToAll, Link}) {
        QTemporaryDir temp, elsewhere;
        const QString planted = temp.filePath(base);
        const QByteArray p = QFile::encodeName(planted);
        switch (kind) {
        case None:
            break;
        case OtherOwner:
            ASSERT_EQ(::mkdir(p.constData(), 0700), 0);
            ASSERT_EQ(::chown(p.constData(), 65534, 65534), 0);
            break;
        case OpenToAll:
            ASSERT_EQ(::mkdir(p.constData(), 0700), 0);
            ASSERT_EQ(::chmod(p.constData(), 0777), 0);
            break;
        case Link:
            ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
            ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
            break;
        }
        EnvScope env{{"KV_INSTANCE_DIR", nullptr},
                     {"XDG_RUNTIME_DIR", nullptr},
                     {"TMPDIR", QFile::encodeName(temp.path()).constData()}};
        const QString dir = platform::runtimeDirectory();
        EXPECT_EQ(dir == planted, kind == None) << kind;
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &st), 0) << kind;
        EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700) << kind;
        EXPECT_EQ(platform::runtimeDirectory(), dir) << "every start finds the same folder";
        if (kind != None) {
            EnvScope su{{"XDG_RUNTIME_DIR", p.constData()}};
            EXPECT_EQ(platform::runtimeDirectory(), dir) << "nor is it taken as the session's folder";
        }

        // A real second start with a file meets this process there.
        RunningCopy copy;
        ASSERT_TRUE(copy.start());
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/MyOwnMutex.lock")));
        QProcessEnvironment second = QProcessEnvironment::systemEnvironment();
        second.remove(QStringLiteral("KV_INSTANCE_DIR"));
        second.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        second.insert(QStringLiteral("TMPDIR"), temp.path());
        const SecondStart s = startSecond({kCsv}, temp.path(), second);
        EXPECT_EQ(s.code, 0) << kind << s.err.toStdString();
        spinUntil([&] { return !copy.received.isEmpty(); }, 2000);
        EXPECT_EQ(copy.received.join(u'|').toStdString(), kCsv.toStdString()) << kind;
        if (kind != None) {
            EXPECT_TRUE(QDir(planted).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
            EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
        }
    }
}
