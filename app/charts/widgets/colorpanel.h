#pragma once
// A small sunken panel that shows a colour and reports clicks (Panel8, Panel9).
#include <QFrame>

class ColorPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColorPanel(QWidget *parent = nullptr);
    void setColor(const QColor &c);
    QColor color() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};
