#pragma once
// A multi-page A4 PDF drawn with QPainter: text stays text, charts draw themselves as vectors.
// Page units are 1/96 inch, the screen's pixels, so a chart widget keeps its proportions and
// its fonts their size. The document is made in memory and the file written in full or not
// at all.
#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPdfWriter;

class ReportDocument {
public:
    // `pageCount` pages, each numbered "Страница n из pageCount" at its foot beside `footer`.
    ReportDocument(const QString &path, int pageCount, const QString &footer);
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    // False with the reason (naming the file) when the document cannot be started.
    bool begin(QString *error);
    QPainter &painter() { return painter_; }
    // The page inside its margins and above the footer.
    QRect body() const;
    int page() const { return page_; }
    // Ends the page (its number at the foot) and starts the next.
    void nextPage();
    // Ends the last page and puts the file in place; on failure nothing is left behind.
    bool finish(QString *error);

    // Text helpers; each returns the y below what it drew.
    static QFont font(double pointSize, bool bold = false);
    int drawText(int y, const QString &text, const QFont &f, int flags = Qt::AlignLeft);
    // Label and value columns, one pair a line.
    int drawPairs(int y, const std::vector<std::pair<QString, QString>> &pairs, const QFont &f);
    // A table: header row shaded, cells in columns of the given relative widths.
    int drawTableRow(int y, const QStringList &cells, const std::vector<double> &widths, const QFont &f, bool header);

private:
    void drawFooter();

    QString path_;
    int pageCount_;
    QString footer_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPainter painter_;
    int page_ = 1;
};
