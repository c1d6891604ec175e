#pragma once
// The decorative pictures of the table frame and the about box, drawn rather than shipped.
#include <QPixmap>

class QLabel;

namespace frameart {
// A steel bar, `length` long and `thickness` thick, brushed along its length.
QPixmap frameBar(int length, int thickness, Qt::Orientation orientation);
// A frame bar as a label that stretches along the frame and keeps its thickness.
QLabel *frameBarLabel(Qt::Orientation orientation, int thickness);
// The about box background: 350 x 175, a field-line motif over a steel gradient.
QPixmap aboutPicture();
} // namespace frameart
