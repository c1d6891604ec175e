/*
 * Builds a PDF in buffer_ and writes it to path_ only in finish(). begin() must succeed first,
 * because body() and the drawing helpers use pdf_ and the active painter. The caller then draws
 * downwards, passing the y returned by one helper to the next, and calls nextPage() between pages.
 * No helper breaks a page itself, so the caller has to compare y with the bottom of body().
 */
#include "charts/widgets/reportdocument.h"

#include "charts/widgets/chartexport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {
constexpr int kDpi = 96;
// 15 / 25.4 * 96 = 56.7, rounded up; it has to change along with kDpi.
constexpr int kMargin = 57;       // 15 mm
constexpr int kFooterHeight = 30; // the page number line and the gap above it

// A temporary file beside the target takes its place only once every byte is written.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Cleared first, so that a code left by some earlier call is not reported as the cause here.
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // Saved at once, since the calls below may overwrite errno.
    const int cause = errno;
    // Qt names a full disk "Unknown error"; the system's own words name it.
    QString why = file.errorString();
    if (cause != 0 && (why.isEmpty() || why == QLatin1String("Unknown error")))
        why = QString::fromLocal8Bit(std::strerror(cause));
    file.cancelWriting();
    if (error)
        *error = chartexport::cannotCreateText(path, why);
    return false;
}
} // namespace

ReportDocument::ReportDocument(const QString &path, int pageCount, const QString &footer)
    : path_(path), pageCount_(pageCount), footer_(footer)
{
}

ReportDocument::~ReportDocument()
{
    // The painter has to end before the writer it paints on is destroyed. After finish() both
    // steps do nothing.
    if (painter_.isActive())
        painter_.end();
    pdf_.reset(); // a document never finished leaves no file
}

bool ReportDocument::begin(QString *error)
{
    buffer_.open(QIODevice::WriteOnly);
    pdf_ = std::make_unique<QPdfWriter>(&buffer_);
    pdf_->setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    pdf_->setCreator(QStringLiteral("KV-37m"));
    pdf_->setTitle(QStringLiteral("Отчёт о контроле"));
    pdf_->setResolution(kDpi);
    // The layout has no margins of its own; body() takes them off instead, which leaves
    // drawFooter() free to paint below the body.
    pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (!painter_.begin(pdf_.get())) {
        if (error)
            *error = chartexport::cannotCreateText(path_, QStringLiteral("The PDF document could not be started."));
        pdf_.reset();
        return false;
    }
    return true;
}

QRect ReportDocument::body() const
{
    // A4 at 96 dpi is about 794 by 1123 pixels, which leaves a body of about 680 by 979.
    const QRect page = pdf_->pageLayout().paintRectPixels(kDpi);
    return page.adjusted(kMargin, kMargin, -kMargin, -kMargin - kFooterHeight);
}

QFont ReportDocument::font(double pointSize, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void ReportDocument::drawFooter()
{
    const QRect b = body();
    const QRect foot(b.left(), b.bottom() + kFooterHeight - 14, b.width(), 18);
    // Restored at the end, so the caller's pen and font survive the footer.
    painter_.save();
    painter_.setPen(QColor(64, 64, 64));
    painter_.drawLine(b.left(), foot.top() - 4, b.right(), foot.top() - 4);
    painter_.setFont(font(8));
    painter_.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, footer_);
    painter_.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Страница %1 из %2").arg(page_).arg(pageCount_));
    painter_.restore();
}

void ReportDocument::nextPage()
{
    // The footer must come before newPage(), which moves the painter to the next sheet, and before
    // page_ grows, so that it carries the number of the page being closed. The total is the count
    // given to the constructor, so the caller must make pageCount - 1 calls for the two to agree.
    drawFooter();
    pdf_->newPage();
    ++page_;
}

bool ReportDocument::finish(QString *error)
{
    drawFooter();
    const bool drawn = painter_.end();
    // buffer_ is complete only after this, so the file is written afterwards. Nothing more can be
    // drawn from here on.
    pdf_.reset(); // writes the document's end
    if (!drawn) {
        if (error)
            *error = chartexport::cannotCreateText(path_, QStringLiteral("The PDF document could not be finished."));
        return false;
    }
    return replaceFile(path_, buffer_.data(), error);
}

int ReportDocument::drawText(int y, const QString &text, const QFont &f, int flags)
{
    const QRect b = body();
    painter_.setFont(f);
    painter_.setPen(Qt::black);
    // Measures the wrapped text first, as its height gives both the drawing rectangle and the
    // returned y.
    const QRect r =
        painter_.boundingRect(QRect(b.left(), y, b.width(), b.bottom() - y), flags | Qt::TextWordWrap, text);
    painter_.drawText(QRect(b.left(), y, b.width(), r.height()), flags | Qt::TextWordWrap, text);
    return y + r.height();
}

int ReportDocument::drawPairs(int y, const std::vector<std::pair<QString, QString>> &pairs, const QFont &f)
{
    const QRect b = body();
    painter_.setFont(f);
    painter_.setPen(Qt::black);
    // Measured for the PDF device, so the row height fits the page's resolution and not the
    // screen's.
    const int h = QFontMetrics(f, pdf_.get()).height() + 6;
    const int labelW = b.width() * 2 / 5;
    for (const auto &[label, value] : pairs) {
        painter_.drawText(QRect(b.left(), y, labelW, h), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter_.drawText(QRect(b.left() + labelW, y, b.width() - labelW, h), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += h;
    }
    return y;
}

int ReportDocument::drawTableRow(int y, const QStringList &cells, const std::vector<double> &widths, const QFont &f,
                                 bool header)
{
    const QRect b = body();
    painter_.setFont(f);
    const int h = QFontMetrics(f, pdf_.get()).height() + 6;
    double total = 0;
    for (double w : widths)
        total += w;
    if (header)
        painter_.fillRect(QRect(b.left(), y, b.width(), h), QColor(225, 225, 225));
    painter_.setPen(QColor(160, 160, 160));
    painter_.drawLine(b.left(), y + h, b.right(), y + h);
    painter_.setPen(Qt::black);
    double x = b.left();
    for (int i = 0; i < cells.size() && i < int(widths.size()); ++i) {
        // Widths count relative to their sum: 1, 1 and 2 on a body of 680 give 170, 170 and 340.
        // Cells beyond the last width are not drawn.
        const double w = b.width() * widths[size_t(i)] / total;
        painter_.drawText(QRectF(x + 3, y, w - 6, h), Qt::AlignCenter, cells[i]);
        x += w;
    }
    return y + h;
}
