// A file that is no data file: where its first value that is not a number is, and the message.
#include "data/csvcheck.h"
#include "data/csvfile.h"
#include "support/language.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(CsvCheck, FindsTheFirstValueThatIsNotANumber)
{
    const struct {
        const char *bytes;
        int row; // 0: none
    } cases[] = {
        {"", 0},
        {"10:00:01;05,25\r\n              \r\n\r\n10:00:02;05,50\r\n", 0},
        {"10:00:01;05,25\r\n10:00:02;ab,cd\r\n10:00:03;xx,yy\r\n", 3},
        {"Hello\r\n", 2},                                // too short: the value is "," alone
        {"10:00:01;05,25\nnot a data file at all\n", 3}, // LF ends a line too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        SampleTable t;
        loadCsvBytes(QByteArray(c.bytes), t);
        EXPECT_EQ(firstRowNotANumber(t), c.row);
    }
}

TEST(CsvCheck, TheMessageNamesFileLineAndTextInRussian)
{
    const struct {
        const char *file;
        int line;
        const char16_t *value;
        const char16_t *message;
    } cases[] = {
        {"notes.txt", 3, u"ab,cd",
         u"Файл notes.txt не загружен: в строке 3 на месте значения Br стоит «ab,cd», а не число."},
        {"short.csv", 1, u",", u"Файл short.csv не загружен: в строке 1 нет значения Br."},
        // Control bytes of a binary file show as "?"; a "%1" in the name stays as it is.
        {"%1.bin", 12, u"\x01\x02,\n ",
         u"Файл %1.bin не загружен: в строке 12 на месте значения Br стоит «??,? », а не число."},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        const QString value = QString::fromUtf16(c.value);
        const QString text = csvNotANumberText(file, c.line, value);
        EXPECT_EQ(text, QString::fromUtf16(c.message));
        EXPECT_EQ(kvtest::latinLettersLeft(text, {file, value, QStringLiteral("Br")}), QString()) << text.toStdString();
    }
}
