#pragma once
// Number <-> text rules shared by every reader and writer of Br values:
// the comma is the decimal mark whatever the locale, and chart coordinates
// are rounded to the nearest integer with halves going to the even neighbour.
#include <QString>
#include <QStringView>
#include <optional>

namespace kv {

// Parses a value cell such as "12,34" or " 5,6". Accepts surrounding blanks, a sign,
// digits with one optional ',' and an optional exponent; anything else is not a number.
std::optional<double> parseCommaNumber(QStringView text);

// Parses a size field of the instrument's file list: surrounding blanks, digits and at most one
// ',' with a digit somewhere; a sign, an exponent or anything else is not a number there.
std::optional<double> parseSizeField(QStringView text);

// The conversion error shown when a value cell is not a number (in Russian, as all our texts).
QString conversionErrorText(QStringView text);

// Nearest integer, halves to the even neighbour (banker's rounding). Values beyond the range of
// long long saturate at its ends and NaN gives 0, so no caller converts out of range.
long long roundHalfEven(double x);

// Fixed notation with the given significant digits and decimals, comma as decimal mark,
// rounded once at the tighter of the two positions, halves away from zero:
// formatFixed(5.678, 3, 2) == "5,68", formatFixed(12.34, 3, 2) == "12,30".
// A number with more integer digits than `precision` switches to exponent notation ("1,23E+003").
QString formatFixed(double value, int precision, int decimals);

} // namespace kv
