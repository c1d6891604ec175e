#pragma once
// Starts the instrument simulator kv-sim for a test: N instruments on pseudo-terminals,
// listed in a registry store of the test's own (KV_REGISTRY_FILE is set for this process,
// so the application's port discovery finds them and the user's store is never touched).
//
// Use from a test folder's CMakeLists.txt:
//   kv_test(test_x SOURCES test_x.cpp GUI)
//   kv_sim_test(test_x)   # adds this helper, builds kv-sim first and tells the test where it is
//
//   kvtest::Simulator sim;
//   ASSERT_TRUE(sim.start({"--indicator", "serial=00123,files=3", "--scanner", "serial=00456"}));
//   sim.ports()[0].port  -> "pts/7" (the name the application uses), devicePath "/dev/pts/7"
//   ... drive the application ...
//   sim.waitForCommands(3, 2000); sim.commands() -> what the instruments received, in order.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace kvtest {

struct SimPort {
    QString kind;       // "indicator" or "scanner"
    QString serial;     // 5 characters
    QString port;       // port name, e.g. "pts/7"
    QString devicePath; // "/dev/pts/7"
    QString valueName;  // registry value name, e.g. "\Device\VCP100"
    QString dir;        // the instrument's folder of measurement files
};

// One command as an instrument received it.
struct SimCommand {
    int instrument = 0;    // index into ports()
    qint64 ms = 0;         // arrival of the command byte, ms since the simulator started
    int baud = 0;          // line speed in force when it arrived
    char cmd = 0;          // '0'..'7' (or any other byte received)
    QByteArray param;      // parameter bytes as received ("20140203.CSV\r"; "0302141")
    QList<int> paramMs;    // arrival of each parameter byte, ms after the command byte (stamped
                           // on reading: under load up to several ms late)
    bool answered = false; // false: wrong speed, unknown command or incomplete parameter
};

class Simulator {
public:
    Simulator();
    ~Simulator(); // stops the simulator and restores KV_REGISTRY_FILE

    // args: the instrument options of kv-sim (see tools/kvsim/README.md), without
    // --registry and --log, which the helper supplies. False when it did not come up.
    bool start(const QStringList &args, int timeoutMs = 10000);
    void stop();
    bool running() const;

    const QList<SimPort> &ports() const { return ports_; }
    QString registryPath() const;
    QString workDir() const;

    // Everything received so far, in order of arrival.
    QList<SimCommand> commands() const;
    // Spins the event loop until at least `count` commands were received in total.
    bool waitForCommands(int count, int timeoutMs);
    // The path of the kv-sim executable.
    static QString executable();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> proc_;
    QList<SimPort> ports_;
    QByteArray savedRegistryEnv_;
    bool hadRegistryEnv_ = false;
};

// Spins the event loop (receive events included) for ms milliseconds.
void spin(int ms);
// Spins until pred() is true or timeoutMs passed; returns pred().
bool spinUntil(const std::function<bool()> &pred, int timeoutMs);

} // namespace kvtest
