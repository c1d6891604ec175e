#pragma once
// Names and dialog settings of the chart exports.
#include <QString>

namespace kv {

// Report: the inspection report of the whole table, a PDF of several A4 pages.
enum class ExportFormat { Xls, Bmp, Jpeg, Pdf, Report };

// The save dialog's filter in the "description|pattern" form the program keeps.
inline const QString kXlsFilter = QStringLiteral("MS Excel Workbooks|*.xls");
inline const QString kBmpFilter = QStringLiteral("Bitmap files|*.bmp");
inline const QString kJpegFilter = QStringLiteral("JPEG files (*.jpg)|*.jpg");
inline const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)|*.pdf");
inline const QString kCsvSaveFilter = QStringLiteral("Comma Separated Values Files|*.csv");

// ".xls", ".bmp", ".jpg", ".pdf".
QString exportExtension(ExportFormat f);

// The name unchanged when its extension (from the last ".") is exactly `ext`, case-sensitive;
// otherwise `ext` appended to the whole name: report.XLS -> report.XLS.xls.
QString withExactExtension(const QString &name, const QString &ext);

// What a save dialog with a default extension does: a name without any extension gets it.
QString withDefaultExtension(const QString &name, const QString &ext);

// "Description|*.ext" -> "Description (*.ext)" for a file dialog's name filter.
QString dialogNameFilter(const QString &filter);

} // namespace kv
