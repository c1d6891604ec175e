#pragma once
// TForm2: the splash during start, then the about box.
#include <QFont>
#include <QWidget>
#include <optional>

class QLabel;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr; // maker's mark, later the description
    QLabel *Label2 = nullptr; // "КВ-37м"
    QLabel *Label3 = nullptr; // "СВЯЗЬ"

    static QString makersMark();
    // Loads the faces of the about box's layout without changing what is shown: done while the
    // splash waits, the layout after it costs no font loading.
    void prepareAboutLayout();
    // After the splash: hidden, a dialog border with the caption "About", stays on top.
    void applyAboutLayout();
    // "О программе": centred on `owner`, shown modeless, with `owner` disabled until closed.
    void showCentredOn(QWidget *owner);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *owner_ = nullptr;
    std::optional<QFont> aboutTitleFont_, aboutSubtitleFont_;
};
