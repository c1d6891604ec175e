#pragma once
// Writing a chart as a picture or a PDF page. Every chart, the 3D surface included, is a widget
// drawn with QPainter, so the pictures and the PDF show what the screen shows.
#include <QImage>
#include <QString>

class QPainter;
class QRect;
class QWidget;

namespace chartexport {

struct Source {
    QWidget *widget = nullptr;
    QSize size() const;
};

// The chart at its pixel size on screen, opaque RGB (BMP and JPEG keep 24 bits of it).
QImage grab(const Source &src);

// BMP (24-bit) and JPEG (quality 95). The file is written in full or not at all; on failure
// `error` names the file and the cause.
bool saveBitmap(const Source &src, const QString &path, QString *error);
bool saveJpeg(const Source &src, const QString &path, QString *error);
// One PDF 1.4 page the size of the chart: shapes as vectors, text as text.
bool savePdf(const Source &src, const QString &path, QString *error);

// Draws the chart into `box` of a page being painted, scaled to fit and centred, as vectors
// with its text as text. False when the chart has no size; nothing is drawn then.
bool paintInto(QPainter &p, const Source &src, const QRect &box);

// "Cannot create file "<path>". <cause>"
QString cannotCreateText(const QString &path, const QString &cause);

} // namespace chartexport
