// kv-manualgen: turns a manual written as HTML into a PDF with selectable, searchable text.
//   kv-manualgen SOURCE.html OUT.pdf
// Pictures are looked up relative to the source file. The PDF's title is the source's <title>.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts and pictures need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kv-manualgen SOURCE.html OUT.pdf\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kv-manualgen: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());
    // A picture that is not there leaves Qt's document empty without a word: name it and stop.
    static const QRegularExpression picture(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    for (auto it = picture.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(1);
        if (!QFileInfo::exists(QFileInfo(args[1]).absolutePath() + QLatin1Char('/') + src)) {
            std::fprintf(stderr, "kv-manualgen: %s: no picture %s\n", qPrintable(args[1]), qPrintable(src));
            return 1;
        }
    }

    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(args[1]).absolutePath() + QLatin1Char('/')));
    QFont body(QStringLiteral("Liberation Serif"));
    body.setPointSizeF(11);
    doc.setDefaultFont(body);
    doc.setHtml(html);
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);

    // Written beside the target and renamed into place, so a failed run leaves no broken PDF.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "kv-manualgen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("KV-37m"));
        // Laid out and drawn at 96 dpi, the pixel size the pictures are given in; pictures keep
        // their own pixels in the file, so they stay sharp when zoomed.
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 12),
                                      QPageLayout::Millimeter));
        doc.documentLayout()->setPaintDevice(&pdf);
        const QRect paint = pdf.pageLayout().paintRectPixels(pdf.resolution());
        constexpr int footer = 24;
        const QSizeF page(paint.width(), paint.height() - footer);
        doc.setPageSize(page);

        QPainter p(&pdf);
        QFont small(QStringLiteral("Liberation Sans"));
        small.setPointSizeF(9);
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0)
                pdf.newPage();
            p.save();
            p.translate(0, -i * page.height());
            doc.drawContents(&p, QRectF(0, i * page.height(), page.width(), page.height()));
            p.restore();
            p.setFont(small);
            p.setPen(Qt::darkGray);
            p.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignLeft | Qt::AlignBottom, title);
            p.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                       QString::number(i + 1));
        }
    }
    if (!out.commit()) {
        std::fprintf(stderr, "kv-manualgen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
