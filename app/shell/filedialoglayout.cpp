#include "filedialoglayout.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {
constexpr int kWidth = 760, kHeight = 440;
constexpr int kNameShare = 48; // per cent of the detail view left to the name column
} // namespace

void giveFileDialogRoom(QFileDialog &dialog)
{
    dialog.resize(kWidth, kHeight);
    // The dialog restores its remembered column widths when it is shown; set ours after that.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree)
            return; // a native dialog
        QHeaderView *h = tree->header();
        h->setStretchLastSection(false);
        h->setMinimumSectionSize(40);
        const int avail = tree->viewport()->width();
        const QFontMetrics fm(tree->font());
        // Size, type and date get what their usual texts need, the name the rest.
        const int widths[] = {0, fm.horizontalAdvance(QStringLiteral("000,00 KiB")) + 16,
                              fm.horizontalAdvance(QStringLiteral("CSV File  ")) + 16,
                              fm.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 20};
        int others = 0;
        for (int c = 1; c < h->count() && c < 4; ++c) {
            h->resizeSection(c, widths[c]);
            others += widths[c];
        }
        h->resizeSection(0, std::max(avail * kNameShare / 100, avail - others));
    });
}
