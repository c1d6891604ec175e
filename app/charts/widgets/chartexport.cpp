/*
 * Renders a chart widget into an image, a PDF page or a rectangle of a caller's painter. The
 * savers build the whole document in a memory buffer and pass it to writeFile only once encoding
 * has succeeded, so a failed encoding leaves an existing file as it was. They return false on
 * failure and put a message in `error`, which may be null.
 */
#include "charts/widgets/chartexport.h"

#include "platform/replacefile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <algorithm>

namespace chartexport {

QSize Source::size() const
{
    // Without a widget this is the invalid size -1 x -1, which counts as empty; paintInto relies
    // on that to refuse.
    return widget ? widget->size() : QSize();
}

QString cannotCreateText(const QString &path, const QString &cause)
{
    // Both texts go in through one arg() call: chained calls would replace a "%2" that is part of
    // the path itself.
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, cause);
}

QImage grab(const Source &src)
{
    const QSize size = src.size();
    QImage img(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so whatever the widget leaves unpainted must be made
    // white first.
    img.fill(Qt::white);
    QPainter p(&img);
    src.widget->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    return img;
}

namespace {

const QString kNotDrawn = QStringLiteral("The chart has no size to be drawn at.");
const QString kPdfNotStarted = QStringLiteral("The PDF document could not be started.");

// The file is made in memory and then replaces the old one in one step, which checks every
// byte that reaches the disk.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    if (kv::replaceFileWith(path, bytes, &why))
        return true;
    if (error)
        *error = cannotCreateText(path, why);
    return false;
}

bool saveImage(const QImage &img, const QString &path, const char *format, int quality, QString *error)
{
    // A chart with zero width or height gives a null image, reported here as having no size.
    if (img.isNull()) {
        if (error)
            *error = cannotCreateText(path, kNotDrawn);
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality keeps the writer's own default, as the bitmap path does.
    if (quality >= 0) {
        writer.setQuality(quality);
        writer.setOptimizedWrite(true); // quality over speed
    }
    if (!writer.write(img)) {
        if (error)
            *error = cannotCreateText(path, writer.errorString());
        return false;
    }
    return writeFile(path, buffer.data(), error);
}

} // namespace

bool saveBitmap(const Source &src, const QString &path, QString *error)
{
    return saveImage(grab(src), path, "BMP", -1, error);
}

bool saveJpeg(const Source &src, const QString &path, QString *error)
{
    return saveImage(grab(src), path, "JPEG", 95, error);
}

bool savePdf(const Source &src, const QString &path, QString *error)
{
    const QSize px = src.size();
    // One page unit per screen pixel: the chart keeps its proportions and its fonts their size.
    const int dpi = src.widget ? src.widget->logicalDpiX() : 96;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer before the buffer is read
        // below.
        QPdfWriter pdf(&buffer);
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
        pdf.setCreator(QStringLiteral("KV-37m"));
        pdf.setResolution(dpi);
        // Points are 1/72 inch: at 96 dpi a chart 960 pixels wide gets a page of 720 points, which
        // is again 960 units at the writer's resolution.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(px.width() * 72.0 / dpi, px.height() * 72.0 / dpi),
                                                QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error)
                *error = cannotCreateText(path, kPdfNotStarted);
            return false;
        }
        src.widget->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Ending explicitly lets a failure be reported; the destructor would swallow it.
        if (!p.end()) {
            if (error)
                *error = cannotCreateText(path, QStringLiteral("The PDF document could not be finished."));
            return false;
        }
    }
    return writeFile(path, buffer.data(), error);
}

bool paintInto(QPainter &p, const Source &src, const QRect &box)
{
    const QSize size = src.size();
    // This also keeps the divisions below from dividing by zero.
    if (size.isEmpty())
        return false;
    // The smaller ratio fits both sides: 800 x 400 in a 400 x 400 box gives 0.5, so the chart
    // takes 400 x 200 and starts 100 down.
    const double scale = std::min(double(box.width()) / size.width(), double(box.height()) / size.height());
    p.save();
    // Moved before scaling, so that the offset counts in the box's units.
    p.translate(box.x() + (box.width() - size.width() * scale) / 2,
                box.y() + (box.height() - size.height() * scale) / 2);
    p.scale(scale, scale);
    src.widget->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.restore();
    return true;
}

} // namespace chartexport
