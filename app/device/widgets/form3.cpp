// The device list dialog: layout, the list view with its green flag, selection and keys.
// The actions (open, close, clocks, scans) are in form3_actions.cpp.
#include "device/widgets/form3.h"

#include "common/widgets/framepictures.h"
#include "device/widgets/devicehost.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

// The panel fills the bottom 160 of 198 pixels, leaving a 38-pixel strip for the buttons, which
// end at 9 + 21 = 30. Inside its 12-pixel frame the table gets 313 x 136.
constexpr int kClientWidth = 337;
constexpr int kClientHeight = 198;
constexpr int kPanelHeight = 160;
constexpr int kFrame = 12;
constexpr int kRowHeight = 16;

// Draws the cell, then the green flag at the left edge of a row that names the open port.
class FlagDelegate : public QStyledItemDelegate {
public:
    FlagDelegate(std::function<bool(int)> flagged, QObject *parent)
        : QStyledItemDelegate(parent), flagged_(std::move(flagged))
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // The flag goes on after the base class has painted, or the cell's background would cover
        // it. Model rows start at 0 while flagged_ takes grid rows, where 0 is the header, hence
        // the + 1.
        if (index.column() == 0 && flagged_(index.row() + 1)) {
            const QRect r(option.rect.left(), option.rect.top(), 3, kRowHeight);
            p->fillRect(r, QColor(0, 255, 0));
        }
    }

private:
    // Asked at each paint and not cached, so code that changes the selected port has to repaint
    // the viewport for the flag to move.
    std::function<bool(int)> flagged_;
};

} // namespace

// The signals are connected before showDevices() fills the table, so the first selection already
// runs StringGrid1SelectCell and sets Button1's state. That path reads host_->link(), so host must
// not be null. Timer1 gets its interval here but is not started.
TForm3::TForm3(DeviceHost *host, QWidget *parent) : QDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("Выбор устройства"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Where MS Sans Serif is missing, a face of similar width keeps the cells readable
    // within their designed column widths.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setPointSize(8);
    setFont(f);
    setFixedSize(kClientWidth, kClientHeight);
    clock = [] { return QDateTime::currentDateTime(); };

    auto button = [this](const QString &caption, const QString &hint, int x, int w, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 9, w, 21);
#if QT_CONFIG(accessibility)
        b->setAccessibleDescription(hint); // the hint text; hints are not shown in this dialog
#else
        b->setProperty("hint", hint);
#endif
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
        // one of them. Here Enter is left to eventFilter().
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button(QStringLiteral("Открыть"), QStringLiteral("Открыть для просмотра файлов"), 8, 73, "Button1");
    Button2 = button(QStringLiteral("Синхронизировать"), QStringLiteral("Настроить дату и время (для всех устройств)"),
                     112, 113, "Button2");
    Button3 = button(QStringLiteral("Обновить"), QStringLiteral("Обновить список усстройств"), 256, 73, "Button3");

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel1->setPalette(pal);
    auto *frame = new QGridLayout(Panel1);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto bar = [](Qt::Orientation o) { return frameart::frameBarLabel(o, kFrame); };
    frame->addWidget(bar(Qt::Horizontal), 0, 0, 1, 3); // Image3, top
    frame->addWidget(bar(Qt::Vertical), 1, 0);         // Image1, left
    frame->addWidget(bar(Qt::Vertical), 1, 2);         // Image2, right
    frame->addWidget(bar(Qt::Horizontal), 2, 0, 1, 3); // Image4, bottom

    StringGrid1 = new QTableWidget(0, 3, Panel1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->horizontalHeader()->setFixedHeight(kRowHeight + 2);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    // The columns take 110 + 51 + 128 = 289 of the 313 pixels inside the frame; the remaining 24
    // are for the scroll bar, which is always on so that this width does not change with the
    // number of rows.
    StringGrid1->setColumnWidth(0, 110);
    StringGrid1->setColumnWidth(1, 51);
    StringGrid1->setColumnWidth(2, 128);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setWordWrap(false);
    // An empty port cell is never flagged, even if selectedPort were empty as well.
    StringGrid1->setItemDelegate(new FlagDelegate(
        [this](int row) { return !Cells(1, row).isEmpty() && Cells(1, row) == host_->link().selectedPort; },
        StringGrid1));
    StringGrid1->installEventFilter(this);
    frame->addWidget(StringGrid1, 1, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    // The signal counts rows from 0 and the handlers from 1. When no cell is current any more, the
    // signal's -1 becomes 0, the header row.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGrid1SelectCell(row + 1); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        // A double click does what the button currently offers, so on the row of the open port it
        // can also close the connection.
        if (Button1->isEnabled())
            Button1Click();
    });

    showDevices();
    setRow(1);
}

// The table takes ownership of the new item and deletes the one it replaces.
void TForm3::setHeaderCell(int col, const QString &text)
{
    StringGrid1->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
}

QString TForm3::headerCell(int col) const
{
    auto *it = StringGrid1->horizontalHeaderItem(col);
    return it ? it->text() : QString();
}

// Device rows are read from `devices`, not from the table's items, so callers see a scan's new
// texts even before showDevices() has copied them.
QString TForm3::Cells(int col, int row) const
{
    return row == 0 ? headerCell(col) : devices.cell(col, row);
}

// currentRow() is -1 without a selection, which gives 1. The result can therefore be 1 while the
// list has no device rows.
int TForm3::Row() const
{
    return std::max(StringGrid1->currentRow(), 0) + 1;
}

// Rows outside the list and the header row are ignored: with RowCount() 3, only 1 and 2 are
// accepted. Setting the row that is already current emits no signal, so Button1 is then not
// refreshed from here.
void TForm3::setRow(int row)
{
    if (row >= 1 && row < RowCount())
        StringGrid1->setCurrentCell(row - 1, 0);
}

// Existing items are reused and only changed texts are written, so a repeated scan keeps the
// selection as long as its row exists.
void TForm3::showDevices()
{
    const int rows = RowCount() - 1;
    const int current = StringGrid1->currentRow();
    StringGrid1->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = devices.cell(c, r + 1);
            QTableWidgetItem *it = StringGrid1->item(r, c);
            if (!it)
                StringGrid1->setItem(r, c, new QTableWidgetItem(text));
            else if (it->text() != text)
                it->setText(text);
        }
    // `current` was read before the row count changed, so this selects the first row only in a
    // table that had no selection.
    if (current < 0 && rows > 0)
        StringGrid1->setCurrentCell(0, 0);
    // The flag depends on the selected port, not on the items, so it needs a repaint even when no
    // text changed.
    StringGrid1->viewport()->update();
}

void TForm3::updateOpenButton(int row)
{
    // Button1Click() decides between opening and closing by the button's caption, so the caption
    // is state and not just a label. A disabled button keeps its last one.
    const kv::OpenButton b = kv::openButtonState(devices, row, host_->link().selectedPort);
    Button1->setEnabled(b != kv::OpenButton::Disabled);
    if (b != kv::OpenButton::Disabled)
        Button1->setText(b == kv::OpenButton::Close ? QStringLiteral("Закрыть") : QStringLiteral("Открыть"));
}

void TForm3::StringGrid1SelectCell(int row)
{
    updateOpenButton(row);
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Button1->isEnabled())
                Button1Click();
            // Enter is consumed even while the button is disabled, so neither the table nor the
            // dialog acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// FormClose() comes first: it stops the timer and gives the port the connection's name and speed
// again. openRow() also gets here through close(), which is why it stores connectionBaud before
// that call.
void TForm3::reject()
{
    // The close box, Escape and close() all end here.
    FormClose();
    QDialog::reject();
}
