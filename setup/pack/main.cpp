// kv-setup-pack: appends the payload to the installer's program file.
//   kv-setup-pack OUT PROGRAM APP CONFIG MANUALS_DIR VENDOR_DIR DEPFILE [RUNTIME_DIR]
// Copies PROGRAM to OUT and appends every resource of the catalogue: the application APP, the
// settings file CONFIG, the three manuals from MANUALS_DIR and the runtime and driver files from
// VENDOR_DIR, laid out as the install tree (bpl/rtl70.bpl, VCP/Win/X64/amd64/ftd2xx64.dll, ...).
// The program's runtime files (a build that names them) come from RUNTIME_DIR, laid out as the
// install root; each must be there. A manual or vendor file that is not there is replaced by a
// small file under the same name that says what belongs there. DEPFILE lists the files read, for the build system.
#include "core/catalogue.h"
#include "core/installpaths.h"
#include "core/payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

QStringList readFiles;

std::optional<QByteArray> readFile(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Recorded after the open succeeds, so a file that was replaced by a placeholder does not
    // appear in DEPFILE.
    readFiles << QFileInfo(path).absoluteFilePath();
    return f.readAll();
}

// A one-page PDF with a line of text (ASCII), so that a viewer opens the placeholder manual.
QByteArray placeholderPdf(const QString &title)
{
    QByteArray text = title.toLatin1() + " - placeholder: the manual is built by the kv_manuals target.";
    // Parentheses delimit a PDF string, so those in the title need a backslash: "a(1).pdf" becomes
    // "a\(1\).pdf". This has to happen before the stream is built, since /Length counts the
    // escaped bytes.
    text.replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 14 Tf 40 780 Td (" + text + ") Tj ET";
    // Position in the list fixes the object number: the first entry is object 1, and references
    // such as "4 0 R" depend on this order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, as the cross-reference table needs
        // the byte where "N 0 obj" starts. The header is 9 bytes long, so object 1 is at offset 9.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects, 6 for these 5, because entry 0 is the reserved head
    // of the free list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // PDF fixes an entry at 20 bytes: ten zero-padded digits, then " 00000 n " and the line end.
    // Offset 9 is written as 0000000009.
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray placeholderText(const QString &relative)
{
    return "Placeholder for " + relative.toUtf8() +
           ".\r\n\r\nThis build had no copy of this file. The packager supplies FTDI's driver files and the four "
           "runtime library files in a folder named by the CMake option KV_SETUP_VENDOR_DIR, laid out as the "
           "install tree (this file as " +
           relative.toUtf8() + "), and builds the installer again.\r\n";
}

QString depEscape(QString p)
{
    // An unescaped space would split one path into two in the dependency rule. The parameter is a
    // copy, so the caller's string stays as it was.
    return p.replace(QLatin1Char(' '), QStringLiteral("\\ "));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 8 && argc != 9) {
        std::fprintf(stderr, "usage: kv-setup-pack OUT PROGRAM APP CONFIG MANUALS_DIR VENDOR_DIR DEPFILE "
                             "[RUNTIME_DIR]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);
    const QString app = QString::fromLocal8Bit(argv[3]);
    const QString config = QString::fromLocal8Bit(argv[4]);
    const QString manuals = QString::fromLocal8Bit(argv[5]);
    const QString vendor = QString::fromLocal8Bit(argv[6]);
    const QString depfile = QString::fromLocal8Bit(argv[7]);
    const QString runtime = argc > 8 ? QString::fromLocal8Bit(argv[8]) : QString();

    std::vector<setup::PayloadEntry> entries;
    int placeholders = 0;
    for (const setup::PayloadItem &item : setup::distinctResources()) {
        std::optional<QByteArray> bytes;
        if (item.name == QLatin1String("KV37M")) {
            bytes = readFile(app);
        } else if (item.name == QLatin1String("CONFIG")) {
            bytes = readFile(config);
        } else if (item.name.startsWith(QLatin1String("QTRT"))) {
            if (!runtime.isEmpty())
                bytes = readFile(QDir(runtime).filePath(setup::nativeRelative(item.target, setup::PathStyle::Posix)));
        } else if (item.target.endsWith(QLatin1String(".pdf"))) {
            if (!manuals.isEmpty())
                bytes = readFile(QDir(manuals).filePath(item.target));
            if (!bytes) {
                bytes = placeholderPdf(item.target);
                ++placeholders;
            }
        } else {
            const QString relative = setup::nativeRelative(
                item.place == setup::Place::SystemDir ? QStringLiteral("bpl\\") + item.target : item.target,
                setup::PathStyle::Posix);
            if (!vendor.isEmpty())
                bytes = readFile(QDir(vendor).filePath(relative));
            if (!bytes) {
                bytes = placeholderText(relative);
                ++placeholders;
            }
        }
        if (!bytes) {
            std::fprintf(stderr, "kv-setup-pack: cannot read the file for %s (%s)\n", qPrintable(item.name),
                         qPrintable(item.target));
            return 1;
        }
        entries.push_back({item.type, item.name, *bytes});
    }

    const auto programBytes = readFile(program);
    if (!programBytes) {
        std::fprintf(stderr, "kv-setup-pack: cannot read %s\n", qPrintable(program));
        return 1;
    }
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(*programBytes) != programBytes->size() ||
        f.write(setup::buildArchive(entries)) < 0 || !f.commit()) {
        std::fprintf(stderr, "kv-setup-pack: cannot write %s\n", qPrintable(out));
        return 1;
    }
    QFile::setPermissions(out, QFileInfo(program).permissions());

    QFile dep(depfile);
    if (dep.open(QIODevice::WriteOnly)) {
        QStringList escaped;
        for (const QString &p : readFiles)
            escaped << depEscape(p);
        dep.write((depEscape(QFileInfo(out).absoluteFilePath()) + QStringLiteral(": ") +
                   escaped.join(QLatin1Char(' ')) + QLatin1Char('\n'))
                      .toLocal8Bit());
    }
    std::printf("kv-setup-pack: %d resources, %d placeholders\n", int(entries.size()), placeholders);
    return 0;
}
