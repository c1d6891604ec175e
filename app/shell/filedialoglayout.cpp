#include "filedialoglayout.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace {
constexpr int kWidth = 840, kHeight = 440;
constexpr int kSidebarWidth = 120;
} // namespace

void giveFileDialogRoom(QFileDialog &dialog)
{
    dialog.resize(kWidth, kHeight);
    // The dialog restores its remembered column widths when it is built; set ours once it shows.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree)
            return; // a native dialog
        // Size, type and date take what their texts need as the folder is read; the name the rest.
        QHeaderView *h = tree->header();
        h->setStretchLastSection(false);
        for (int c = 1; c < h->count(); ++c)
            h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        if (auto *split = dialog.findChild<QSplitter *>(QStringLiteral("splitter")))
            split->setSizes({kSidebarWidth, dialog.width() - kSidebarWidth});
    });
}
