#include "charts/xlsworkbook.h"

#include "platform/compounddoc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kv {

namespace {

// Little-endian record writer over a growing byte array.
class Records {
public:
    explicit Records(QByteArray &out) : out_(out) {}
    void begin(std::uint16_t type, std::uint16_t length)
    {
        u16(type);
        u16(length);
    }
    void u8(std::uint8_t v) { out_.append(char(v)); }
    void u16(std::uint16_t v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        out_.append(b, 2);
    }
    void u32(std::uint32_t v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        out_.append(b, 4);
    }
    void f64(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        u32(std::uint32_t(bits));
        u32(std::uint32_t(bits >> 32));
    }
    // A short string: character count, flags 0 (one byte per character), the characters.
    void shortAscii(const char *s)
    {
        const auto n = std::uint8_t(std::strlen(s));
        u8(n);
        u8(0);
        out_.append(s, n);
    }
    qsizetype size() const { return out_.size(); }
    void patch32(qsizetype at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out_[at + i] = char((v >> (8 * i)) & 0xFF);
    }

private:
    QByteArray &out_;
};

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D, kDatemode = 0x0022,
                        kFont = 0x0031, kXf = 0x00E0, kStyle = 0x0293, kBoundsheet = 0x0085, kDimensions = 0x0200,
                        kWindow2 = 0x023E, kRk = 0x027E, kNumber = 0x0203;
constexpr std::uint16_t kCellXf = 15; // the first cell format after the 15 style formats

void bof(Records &r, std::uint16_t kind)
{
    r.begin(kBof, 16);
    r.u16(0x0600); // BIFF8
    r.u16(kind);   // 0x0005 globals, 0x0010 worksheet
    r.u16(0x0DBB);
    r.u16(0x07CC);
    r.u32(0);
    r.u32(0x06);
}

void font(Records &r)
{
    static const char name[] = "Arial";
    r.begin(kFont, std::uint16_t(16 + std::strlen(name)));
    r.u16(200); // 10 points, in twips
    r.u16(0);
    r.u16(0x7FFF); // automatic colour
    r.u16(400);    // normal weight
    r.u16(0);
    r.u8(0);
    r.u8(0);
    r.u8(0);
    r.u8(0);
    r.shortAscii(name);
}

void xf(Records &r, bool style)
{
    r.begin(kXf, 20);
    r.u16(0);                       // font
    r.u16(0);                       // number format: General
    r.u16(style ? 0xFFF5 : 0x0001); // style record / locked cell with parent style 0
    r.u8(0x20);                     // aligned to the bottom
    r.u8(0);                        // no rotation
    r.u8(0);                        // no indent
    r.u8(style ? 0x00 : 0xF8);      // cell formats keep their own attributes
    r.u32(0);                       // no borders
    r.u32(0);
    r.u16(0x20C0); // pattern colours: automatic
}

// A value Excel can keep in 30 bits (an integer, or hundredths of one), or 0 when it cannot.
std::optional<std::uint32_t> rkOf(double v)
{
    constexpr double kMax = 536870911.0, kMin = -536870912.0; // 30-bit signed range
    if (v == std::floor(v) && v >= kMin && v <= kMax && !(v == 0 && std::signbit(v)))
        return (std::uint32_t(std::int32_t(v)) << 2) | 2u;
    const double h = std::round(v * 100);
    if (h >= kMin && h <= kMax && h / 100.0 == v)
        return (std::uint32_t(std::int32_t(h)) << 2) | 3u;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return std::uint32_t(bits >> 32) & ~3u;
    return std::nullopt;
}

void sheet(Records &r, const XlsTable &t, int firstRow, int rows, bool first)
{
    bof(r, 0x0010);
    r.begin(kDimensions, 14);
    r.u32(0);
    r.u32(std::uint32_t(rows));
    r.u16(0);
    r.u16(std::uint16_t(rows > 0 ? t.columns : 0));
    r.u16(0);
    double v = 0;
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < t.columns; ++c) {
            if (!t.cell(firstRow + i, c, &v) || !std::isfinite(v))
                continue;
            if (const auto rk = rkOf(v)) {
                r.begin(kRk, 10);
                r.u16(std::uint16_t(i));
                r.u16(std::uint16_t(c));
                r.u16(kCellXf);
                r.u32(*rk);
            } else {
                r.begin(kNumber, 14);
                r.u16(std::uint16_t(i));
                r.u16(std::uint16_t(c));
                r.u16(kCellXf);
                r.f64(v);
            }
        }
    }
    r.begin(kWindow2, 18);
    r.u16(first ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline; the first sheet selected
    r.u16(0);
    r.u16(0);
    r.u32(0x40);
    r.u16(0);
    r.u16(0);
    r.u32(0);
    r.begin(kEof, 0);
}

} // namespace

XlsTable seriesTable(const ChartSeries &series)
{
    XlsTable t;
    t.rows = series.count();
    t.columns = 2;
    t.cell = [&series](int row, int col, double *v) {
        const SeriesPoint &p = series[row];
        if (col == 0) {
            *v = p.x;
            return true;
        }
        *v = p.y;
        return !p.isNull();
    };
    return t;
}

XlsTable mapNodesTable(const std::vector<MapNode> &nodes)
{
    XlsTable t;
    t.rows = int(nodes.size());
    t.columns = 3;
    t.cell = [&nodes](int row, int col, double *v) {
        const MapNode &n = nodes[size_t(row)];
        *v = col == 0 ? double(n.x) : col == 1 ? n.y : double(n.z);
        return true;
    };
    return t;
}

int xlsSheetCount(int rows)
{
    // Rounded up without adding to `rows`, which may lie near the largest int.
    return std::max(1, rows / kXlsRowsPerSheet + (rows % kXlsRowsPerSheet != 0 ? 1 : 0));
}

QByteArray biff8Workbook(const XlsTable &table)
{
    const int sheets = xlsSheetCount(table.rows);
    QByteArray out;
    out.reserve(qsizetype(table.rows) * table.columns * 14 + 1024 + sheets * 128);
    Records r(out);

    bof(r, 0x0005);
    r.begin(kCodepage, 2);
    r.u16(1200); // UTF-16
    r.begin(kWindow1, 18);
    r.u16(0);
    r.u16(0);
    r.u16(0x4000);
    r.u16(0x2000);
    r.u16(0x0038);
    r.u16(0);
    r.u16(0);
    r.u16(1);
    r.u16(0x0258);
    r.begin(kDatemode, 2);
    r.u16(0);
    for (int i = 0; i < 4; ++i) // Excel numbers fonts 0-3, then 5 on: four are enough
        font(r);
    for (int i = 0; i < 15; ++i)
        xf(r, true);
    xf(r, false);
    r.begin(kStyle, 4);
    r.u16(0x8000); // built-in style on format 0
    r.u8(0);       // "Normal"
    r.u8(0xFF);
    std::vector<qsizetype> offsetAt(size_t(sheets), 0);
    for (int s = 0; s < sheets; ++s) {
        const QByteArray name = "Sheet" + QByteArray::number(s + 1);
        r.begin(kBoundsheet, std::uint16_t(8 + name.size()));
        offsetAt[size_t(s)] = r.size();
        r.u32(0); // the sheet's BOF position, filled in below
        r.u16(0); // visible worksheet
        r.shortAscii(name.constData());
    }
    r.begin(kEof, 0);

    for (int s = 0; s < sheets; ++s) {
        r.patch32(offsetAt[size_t(s)], std::uint32_t(r.size()));
        const int first = s * kXlsRowsPerSheet;
        sheet(r, table, first, std::min(kXlsRowsPerSheet, table.rows - first), s == 0);
    }
    return out;
}

bool writeXlsFile(const QString &path, const XlsTable &table, QString *error)
{
    return platform::writeCompoundFile(path, QStringLiteral("Workbook"), biff8Workbook(table), error);
}

} // namespace kv
