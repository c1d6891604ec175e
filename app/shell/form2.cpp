/*
 * Builds one small window that serves as a splash screen and, once its flags, fonts and texts are
 * changed, as an About box. The constructor sets up the splash, with fonts shrunk to fit their
 * labels. applyAboutLayout() turns the same labels into the dialog and leaves it hidden;
 * showCentredOn() then shows it over an owner. The owner is disabled while the window is up and
 * enabled again in closeEvent(), so those two belong together.
 */
#include "form2.h"

#include "common/widgets/framepictures.h"
#include "fontsubstitutes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QScreen>

namespace {
// Impact is narrow; where it is missing the fallback is wider, so shrink until the text fits its label.
QFont fitted(QFont f, const QString &text, int width)
{
    // Works on pixel sizes: a font set in points reports -1 here and would come back unshrunk,
    // which is why the About fonts go through inPixels() first. At 8 pixels the shrinking stops
    // even if the text is still too wide.
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(text) > width)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

void fitToWidth(QLabel *label)
{
    label->setFont(fitted(label->font(), label->text(), label->width()));
}

// `f` at `points`, held as the whole pixels that makes on the screen.
QFont inPixels(QFont f, int points)
{
    f.setPointSize(points);
    // At 96 dots per inch, 36 points become 48 pixels.
    f.setPixelSize(QFontInfo(f).pixelSize());
    return f;
}
} // namespace

QString TForm2::makersMark()
{
    return QStringLiteral("Магнитный контроль\nверсия 1.0, 2026");
}

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("About"));
    QFont f(designFamily("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);

    Image1 = new QLabel(this);
    Image1->setPixmap(frameart::aboutPicture());
    Image1->setGeometry(0, 0, 350, 175);
    setFixedSize(350, 175);

    Label2 = new QLabel(QStringLiteral("КВ-37м"), this);
    QFont impact(designFamily("Impact"));
    impact.setPixelSize(59);
    impact.setItalic(true);
    Label2->setFont(impact);
    QPalette p2 = Label2->palette();
    p2.setColor(QPalette::WindowText, QColor(128, 128, 128)); // the system's application workspace grey
    Label2->setPalette(p2);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    Label2->setGeometry(152, 32, 193, 63);
    // Needs the label's geometry set first, as its width is the limit.
    fitToWidth(Label2);

    Label3 = new QLabel(QStringLiteral("СВЯЗЬ"), this);
    QFont impact3 = impact;
    impact3.setPixelSize(32);
    Label3->setFont(impact3);
    QPalette p3 = Label3->palette();
    p3.setColor(QPalette::WindowText, QColor(34, 153, 0));
    Label3->setPalette(p3);
    Label3->setGeometry(246, 76, 101, 41);
    fitToWidth(Label3);

    Label1 = new QLabel(makersMark(), this);
    QFont arial(designFamily("Arial"));
    arial.setPixelSize(12);
    Label1->setFont(arial);
    Label1->move(184, 128);
    Label1->adjustSize();

    if (const QScreen *scr = screen())
        move(scr->availableGeometry().center() - QPoint(175, 87));
}

void TForm2::prepareAboutLayout()
{
    if (aboutTitleFont_)
        return;
    aboutTitleFont_ = fitted(inPixels(Label2->font(), 36), Label2->text(), Label2->width());
    aboutSubtitleFont_ = fitted(inPixels(Label3->font(), 20), Label3->text(), Label3->width());
}

void TForm2::applyAboutLayout()
{
    // Must come before the fonts are used: both are dereferenced below and are empty until this
    // has run once.
    prepareAboutLayout();
    hide();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("About"));
    Label2->setGeometry(Label2->x(), 0, Label2->width(), 57);
    Label2->setFont(*aboutTitleFont_);
    Label3->setFont(*aboutSubtitleFont_);
    Label3->move(Label3->x(), 40);
    Label1->setText(QStringLiteral("ПО для НК напряженного\nсостояния металла стальных\nизделий и конструкций") +
                    QStringLiteral("\n\n") + makersMark());
    Label1->move(174, 78);
    Label1->adjustSize();
}

void TForm2::showCentredOn(QWidget *owner)
{
    owner_ = owner;
    const QRect g = owner->frameGeometry();
    move(g.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    owner->setEnabled(false);
}

void TForm2::closeEvent(QCloseEvent *e)
{
    // Enabled before this window goes, so that the owner can take the focus back; with no owner
    // set there is nothing to enable.
    if (owner_)
        owner_->setEnabled(true);
    e->accept();
}
