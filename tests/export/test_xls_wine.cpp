// The .xls container written by Windows' structured storage (under Wine) against the Linux one,
// in three ctest steps: xls_wine_streams leaves the Workbook stream of two tables and the Linux
// writer's files of them in the exchange folder; the test win32 reads those and writes its own
// files of the same streams; xls_wine_check reads those back with libgsf and xlrd.
#include "charts/xlsworkbook.h"
#include "xlsread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

namespace {

const QString kExchange = QString::fromLocal8Bit(qgetenv("KV_XLS_EXCHANGE"));

// Values of every kind the writer encodes differently: integers, hundredths, other doubles.
double valueAt(int i)
{
    static const double kinds[] = {5.25, 7.36, 0.0, -7.5, 1.0 / 3.0, 1e10, 12.0, 99.99, 536870912.0, -0.01};
    return kinds[i % 10] + (i % 7 == 3 ? 0.005 : 0.0);
}

// Two tables: one whose stream stays below 4 KiB (the container's mini stream), one of two sheets.
struct Tables {
    kv::ChartSeries series;
    std::vector<kv::MapNode> nodes;
    Tables()
    {
        for (int i = 0; i < 40; ++i) {
            if (i == 17)
                series.addNull(i);
            else
                series.add(i, valueAt(i));
        }
        for (int i = 0; i < kv::kXlsRowsPerSheet + 3; ++i)
            nodes.push_back({i, valueAt(i), i % 13});
    }
    kv::XlsTable table(const QString &name) const
    {
        return name == QLatin1String("small") ? kv::seriesTable(series) : kv::mapNodesTable(nodes);
    }
};
const QStringList kNames{QStringLiteral("small"), QStringLiteral("long")};

struct Stream {
    QString error; // empty when read
    QByteArray bytes;
};

// The Workbook stream of a compound file, read with libgsf; the file must hold nothing else.
Stream workbookOf(const QString &path)
{
    Stream out;
    GError *err = nullptr;
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
    GsfInfile *ole = file ? gsf_infile_msole_new(file, &err) : nullptr;
    if (file)
        g_object_unref(file);
    if (!ole) {
        out.error = err ? QString::fromUtf8(err->message) : QStringLiteral("not a compound file");
        if (err)
            g_error_free(err);
        return out;
    }
    GsfInput *book = gsf_infile_child_by_name(ole, "Workbook");
    if (gsf_infile_num_children(ole) != 1 || !book) {
        out.error =
            QStringLiteral("%1 entries, Workbook %2").arg(gsf_infile_num_children(ole)).arg(book ? "found" : "missing");
    } else {
        out.bytes.resize(qsizetype(gsf_input_size(book)));
        if (!out.bytes.isEmpty() &&
            !gsf_input_read(book, size_t(out.bytes.size()), reinterpret_cast<guint8 *>(out.bytes.data())))
            out.error = QStringLiteral("short read");
    }
    if (book)
        g_object_unref(book);
    g_object_unref(ole);
    return out;
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// xlrd's reading of `path` holds every cell of `table`, exact, and empty cells where it has none.
void expectTableRead(const QString &path, const kv::XlsTable &table)
{
    QString error;
    const QJsonArray sheets = readXlsSheets(path, &error);
    const std::string what = QFileInfo(path).fileName().toStdString();
    ASSERT_EQ(sheets.size(), (table.rows + kv::kXlsRowsPerSheet - 1) / kv::kXlsRowsPerSheet)
        << what << ": " << error.toStdString();
    int row = 0;
    for (const QJsonValue &sheet : sheets) {
        for (const QJsonValue &r : sheet[QStringLiteral("rows")].toArray()) {
            const QJsonArray cells = r.toArray();
            ASSERT_EQ(cells.size(), table.columns) << what << " row " << row;
            for (int c = 0; c < table.columns; ++c) {
                double v = 0;
                if (table.cell(row, c, &v))
                    ASSERT_EQ(cells[c].toDouble(), v) << what << " row " << row << " col " << c;
                else
                    ASSERT_TRUE(cells[c].isNull()) << what << " row " << row << " col " << c;
            }
            ++row;
        }
    }
    EXPECT_EQ(row, table.rows) << what;
}

TEST(XlsUnderWine, StreamsForWine)
{
    ASSERT_FALSE(kExchange.isEmpty()) << "KV_XLS_EXCHANGE is not set (ctest sets it)";
    QDir dir(kExchange);
    ASSERT_TRUE(dir.removeRecursively() && QDir().mkpath(kExchange)) << "no fresh " << kExchange.toStdString();
    const Tables t;
    for (const QString &name : kNames) {
        ASSERT_TRUE(writeAll(dir.filePath(name + QStringLiteral(".bin")), kv::biff8Workbook(t.table(name))));
        QString error;
        ASSERT_TRUE(kv::writeXlsFile(dir.filePath(name + QStringLiteral(".xls")), t.table(name), &error))
            << error.toStdString();
    }
}

TEST(XlsUnderWine, WineFilesMatchTheLinuxWriter)
{
    ASSERT_FALSE(kExchange.isEmpty()) << "KV_XLS_EXCHANGE is not set (ctest sets it)";
    const QDir dir(kExchange);
    const Tables t;
    for (const QString &name : kNames) {
        const QString wine = dir.filePath(name + QStringLiteral("-wine.xls"));
        if (!QFile::exists(wine)) // the test win32 failing keeps this one from running at all
            GTEST_SKIP() << wine.toStdString() << " was not written: Wine did not run the test win32";
        const Stream fromWine = workbookOf(wine);
        ASSERT_TRUE(fromWine.error.isEmpty()) << name.toStdString() << ": " << fromWine.error.toStdString();
        const Stream fromLinux = workbookOf(dir.filePath(name + QStringLiteral(".xls")));
        ASSERT_TRUE(fromLinux.error.isEmpty()) << fromLinux.error.toStdString();
        EXPECT_TRUE(fromWine.bytes == kv::biff8Workbook(t.table(name))) << name.toStdString();
        EXPECT_TRUE(fromWine.bytes == fromLinux.bytes) << name.toStdString() << ": Wine's stream differs from Linux's";

        // xlrd reads the container itself: every value back from Wine's file.
        expectTableRead(wine, t.table(name));
    }
}

} // namespace

namespace {

// LibreOffice opens Wine's files and saves them again as .xls: its own writer keeps the doubles it
// read, so xlrd's reading of its copies shows every value exactly as LibreOffice loaded it (its
// text and ODF exports round to 15 digits).
TEST(XlsUnderWine, LibreOfficeReadsWineFilesBack)
{
    ASSERT_FALSE(kExchange.isEmpty()) << "KV_XLS_EXCHANGE is not set (ctest sets it)";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice not found (deps/test-packages.txt installs libreoffice-calc-nogui)";
    const QDir dir(kExchange);
    QStringList inputs;
    for (const QString &name : kNames)
        inputs << dir.filePath(name + QStringLiteral("-wine.xls"));
    if (!QFile::exists(inputs[0]))
        GTEST_SKIP() << inputs[0].toStdString() << " was not written: Wine did not run the test win32";
    QTemporaryDir out;
    QProcess lo;
    // A profile of its own: no clash with a LibreOffice the user has open, nothing left in $HOME.
    lo.start(soffice,
             QStringList{QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         QStringLiteral("xls"), QStringLiteral("--outdir"), out.filePath(QStringLiteral("copies"))} +
                 inputs);
    ASSERT_TRUE(lo.waitForFinished(180000)) << "LibreOffice did not finish";
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
    const Tables t;
    for (const QString &name : kNames) {
        const QString copy = out.filePath(QStringLiteral("copies/") + name + QStringLiteral("-wine.xls"));
        ASSERT_TRUE(QFile::exists(copy)) << name.toStdString() << ": no copy\n"
                                         << lo.readAllStandardOutput().toStdString()
                                         << lo.readAllStandardError().toStdString();
        expectTableRead(copy, t.table(name));
    }
}

} // namespace
