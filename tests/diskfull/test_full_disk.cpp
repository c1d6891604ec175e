// A disk that fills up while a file is replaced leaves the old file whole. The disk is made
// "full" with a file size limit on this process, which even root cannot write past.
#include "data/csvsave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(FullDisk, ReplacingACsvFileKeepsTheOldOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    const QByteArray old = "10:00:00;01,00\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QByteArray rows;
    for (int i = 0; i < 100; ++i)
        rows += "10:00:01;02,00\r\n";

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    full.rlim_cur = 256;
    setrlimit(RLIMIT_FSIZE, &full);
    QString error;
    const bool saved = kv::writeCsvReplacing(path, rows, &error);
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_FALSE(saved);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.csv")});
}
