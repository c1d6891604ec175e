#pragma once
// The append / overwrite / retry question before saving onto an existing file.
// Escape and the close box answer none of the three: with the three buttons alone Qt would
// take "No" for them, and "No" replaces the file.
#include <QMessageBox>

class OverwritePrompt : public QMessageBox {
    Q_OBJECT
public:
    static constexpr int kHeight = 210;
    enum Answer { Yes, No, Retry, Closed };
    OverwritePrompt(const QString &title, const QString &text, QWidget *parent);
    Answer ask();

protected:
    // QMessageBox fits itself to its text when shown and on every later layout request; the
    // prompt keeps its own height from the start.
    bool event(QEvent *e) override;

private:
    QPushButton *yes_, *no_, *retry_;
};
