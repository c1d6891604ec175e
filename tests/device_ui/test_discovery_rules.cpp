// Device list rules that need no instrument: the open/close button and the row store.
#include "device/discovery.h"

#include <gtest/gtest.h>

TEST(DeviceListRules, OpenButtonFollowsRowAndSelectedPort)
{
    kv::DeviceList list;
    // Five rows are 0 to 4. Row 0 is left unset, and the cases use rows 1 to 4.
    list.setRowCount(5);
    auto row = [&](int r, const char16_t *dev, const char16_t *port, const char16_t *clock) {
        list.setCell(0, r, QString::fromUtf16(dev));
        list.setCell(1, r, QString::fromUtf16(port));
        list.setCell(2, r, QString::fromUtf16(clock));
    };
    row(1, u" KV-37m  SN00123", u"COM5", u"03.02.2014  09:05:07");
    row(2, u" KV-52  SN00456", u"COM6", u"03.02.2014  09:05:07");
    row(3, u" KV-37m  SN00789", u"COM7", u"Нет ответа"); // instrument, clock silent
    row(4, u"Устройства не обнаружены", u"", u"");

    const struct {
        int row;
        const char *selected;
        // The same selected port gives Close on its own row and Open on another instrument's row.
        // Row 3 shows that a match is not enough: its port is the selected one, yet the silent
        // clock keeps the button disabled.
        kv::OpenButton want;
    } cases[] = {
        {1, "COM5", kv::OpenButton::Close},
        {2, "COM5", kv::OpenButton::Open},
        {3, "COM7", kv::OpenButton::Disabled},
        {4, "No port selected", kv::OpenButton::Disabled},
        {1, "No port selected", kv::OpenButton::Open},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::openButtonState(list, c.row, QString::fromLatin1(c.selected)), c.want)
            << "row " << c.row << " selected " << c.selected;
}

TEST(DeviceListRules, KindAndSpeedFromDeviceCell)
{
    EXPECT_EQ(kv::baudForCell(QStringLiteral(" KV-37m  SN00123")), 19200);
    EXPECT_EQ(kv::baudForCell(QStringLiteral(" KV-52  SN00456")), 115200);
    // Text that names no instrument gets the same speed as the KV-52 cell, so a cell without a
    // known kind still yields a usable number.
    EXPECT_EQ(kv::baudForCell(QStringLiteral(" Нет ответа")), 115200);
    EXPECT_TRUE(kv::isFtdiValue(QStringLiteral("\\Device\\VCP0")));
    EXPECT_FALSE(kv::isFtdiValue(QStringLiteral("\\Device\\Serial0")));
}

TEST(DeviceListRules, RowCountKeepsRowsAndReadsPastTheEndAsEmpty)
{
    kv::DeviceList list;
    EXPECT_EQ(list.rowCount(), 36);
    list.setCell(0, 1, QStringLiteral("a"));
    // Shrinking from 36 rows to 2 keeps rows 0 and 1, so row 2 is the first index past the end.
    list.setRowCount(2);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(0, 1), QStringLiteral("a"));
    EXPECT_TRUE(list.cell(0, 2).isEmpty());
    EXPECT_TRUE(list.cell(0, 0).isEmpty());
}
