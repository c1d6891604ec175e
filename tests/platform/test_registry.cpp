// The registry store off Windows: .reg layout, order kept, shared with other processes.
#include "platform/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, and the store path in it names a file that does not
// exist until the test writes it, so tests neither share keys nor touch the user's store.
class Registry : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Read while the fixture is constructed, before SetUp replaces the variable, so TearDown puts
    // back the value from outside the test.
    QByteArray saved = qgetenv("KV_REGISTRY_FILE");
    void SetUp() override { qputenv("KV_REGISTRY_FILE", dir.filePath(QStringLiteral("reg.reg")).toLocal8Bit()); }
    void TearDown() override { qputenv("KV_REGISTRY_FILE", saved); }
};

TEST_F(Registry, ValuesKeepTheirOrderAndSurviveEscaping)
{
    platform::RegistryKey k;
    // Without the second argument a missing key is not created and open fails; with true, the next
    // line creates it.
    EXPECT_FALSE(k.open(QStringLiteral("\\SOFTWARE\\Test")));
    ASSERT_TRUE(k.open(QStringLiteral("\\SOFTWARE\\Test\\Sub"), true));
    ASSERT_TRUE(k.writeString(QStringLiteral("\\Device\\VCP7"), QStringLiteral("pts/3")));
    ASSERT_TRUE(k.writeString(QStringLiteral("A \"quoted\" name"), QStringLiteral("C:\\Program Files\\KV")));
    ASSERT_TRUE(k.writeDword(QStringLiteral("Count"), 0xdeadbeef));
    ASSERT_TRUE(k.writeString(QStringLiteral("\\Device\\VCP7"), QStringLiteral("pts/4"))); // replaced in place

    // A second key object, opened while k is still open, must already see k's writes.
    platform::RegistryKey r;
    ASSERT_TRUE(r.open(QStringLiteral("software\\test\\sub"))); // case and leading backslash do not matter
    // The name written twice is listed once and keeps its first position, although its new value
    // was written last.
    EXPECT_EQ(r.valueNames(), (QStringList{QStringLiteral("\\Device\\VCP7"), QStringLiteral("A \"quoted\" name"),
                                           QStringLiteral("Count")}));
    EXPECT_EQ(r.readString(QStringLiteral("\\Device\\VCP7")), QStringLiteral("pts/4"));
    EXPECT_EQ(r.readString(QStringLiteral("A \"quoted\" name")), QStringLiteral("C:\\Program Files\\KV"));
    EXPECT_EQ(r.readDword(QStringLiteral("Count")), 0xdeadbeefu);
    // Reads are typed: a number asked for as text gives no value, not its digits.
    EXPECT_FALSE(r.readString(QStringLiteral("Count")).has_value());
    // Only Test\Sub was opened for creation, yet its parent exists too and lists Sub as a child.
    EXPECT_TRUE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\Test")));
    EXPECT_EQ(platform::RegistryKey::subKeys(QStringLiteral("\\SOFTWARE\\Test")), QStringList{QStringLiteral("Sub")});

    EXPECT_TRUE(r.deleteValue(QStringLiteral("Count")));
    EXPECT_FALSE(r.deleteValue(QStringLiteral("Count")));
    EXPECT_EQ(r.valueNames().size(), 2);
    // Deleting a key takes its subkeys along, as the check on Sub shows.
    EXPECT_TRUE(platform::RegistryKey::deleteKey(QStringLiteral("\\SOFTWARE\\Test")));
    EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\Test\\Sub")));
}

// A folder name may hold a line break (a name made on Linux): it must neither be lost nor
// end its line in the store, which took the value with it.
TEST_F(Registry, TextsWithLineBreaksReadBackWhole)
{
    // Mixes a real line feed and carriage return with a literal backslash followed by n, which
    // must not come back as a break, and ends in a backslash, which must not swallow the closing
    // quote.
    const QString odd = QStringLiteral("/home/u/two\nlines\r\\n\\"), name = QStringLiteral("A\r\nname");
    {
        platform::RegistryKey k;
        ASSERT_TRUE(k.open(QStringLiteral("\\SOFTWARE\\Test"), true));
        ASSERT_TRUE(k.writeString(QStringLiteral("InstallPath"), odd));
        ASSERT_TRUE(k.writeString(name, QStringLiteral("x")));
        // Written after the odd texts, so a break that split their lines would also disturb this
        // value or the order of names.
        ASSERT_TRUE(k.writeDword(QStringLiteral("After"), 7));
    }
    platform::RegistryKey r;
    ASSERT_TRUE(r.open(QStringLiteral("\\SOFTWARE\\Test")));
    EXPECT_EQ(r.valueNames(), (QStringList{QStringLiteral("InstallPath"), name, QStringLiteral("After")}));
    EXPECT_EQ(r.readString(QStringLiteral("InstallPath")), odd);
    EXPECT_EQ(r.readString(name), QStringLiteral("x"));
    EXPECT_EQ(r.readDword(QStringLiteral("After")), 7u);
}

// A hand-edited header that lacks its closing bracket names the whole key, not one short.
TEST_F(Registry, HeaderWithoutBracketKeepsItsLastCharacter)
{
    QFile f(platform::RegistryKey::storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open\r\n\"Name\"=\"x\"\r\n");
    f.close();
    platform::RegistryKey k;
    ASSERT_TRUE(k.open(QStringLiteral("\\SOFTWARE\\Open")));
    EXPECT_EQ(k.readString(QStringLiteral("Name")), QStringLiteral("x"));
    // Cutting the header's last character without checking that it is a bracket would have
    // produced this shorter key.
    EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\Ope")));
}

TEST_F(Registry, StoreFileIsARegExportAndForeignLinesAreSkipped)
{
    QFile f(platform::RegistryKey::storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In the file each backslash of a name is doubled, so \\Device\\VCP0 there reads as
    // \Device\VCP0. The two bad lines stand between good ones to show that reading goes on after
    // them.
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n"
            "\"\\\\Device\\\\VCP0\"=\"COM5\"\r\n"
            "garbage line\r\n"
            "\"broken\"=\r\n"
            "\"\\\\Device\\\\Serial0\"=\"COM1\"\r\n");
    f.close();
    platform::RegistryKey k;
    ASSERT_TRUE(k.open(QString::fromUtf16(platform::kSerialCommKey)));
    const QStringList names = k.valueNames();
    // Live FTDI ports of this machine, if any, come first; the store's follow in order.
    ASSERT_GE(names.size(), 2);
    // Counting from the end leaves out live ports. Had the value without data been listed, it
    // would take the place of VCP0 here.
    EXPECT_EQ(names.mid(names.size() - 2),
              (QStringList{QStringLiteral("\\Device\\VCP0"), QStringLiteral("\\Device\\Serial0")}));
    EXPECT_EQ(k.readString(QStringLiteral("\\Device\\VCP0")), QStringLiteral("COM5"));
}

TEST_F(Registry, MissingStoreMeansNoKey)
{
    platform::RegistryKey k;
    EXPECT_FALSE(k.open(QStringLiteral("\\SOFTWARE\\Nothing")));
    EXPECT_TRUE(k.valueNames().isEmpty());
    EXPECT_FALSE(k.writeString(QStringLiteral("x"), QStringLiteral("y"))); // a closed key writes nothing
}

} // namespace
