/*
 * Converts between comma-decimal text and doubles, and rounds doubles to integers, keeping no
 * state between calls. parseCommaNumber does the reading: short plain numbers are computed from an
 * integer, while longer ones and those with an exponent are rebuilt with a point for strtod.
 * parseSizeField only narrows what may reach that parser. formatFixed goes the other way and works
 * on a string of decimal digits plus a point position, so rounding, carry and layout all happen on
 * text.
 */
#include "data/numtext.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace kv {

std::optional<double> parseCommaNumber(QStringView text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    if (i == n)
        return std::nullopt;
    {
        // Fast path for plain "[-]digits[,digits]": an integer mantissa below 2^53 divided by an exact
        // power of ten is the correctly rounded value, the same as strtod gives.
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        qsizetype k = i;
        const bool neg = text[k] == u'-';
        if (text[k] == u'-' || text[k] == u'+')
            ++k;
        long long mant = 0;
        int digits = 0, frac = 0;
        bool comma = false, plain = true;
        for (; k < n; ++k) {
            const char16_t c = text[k].unicode();
            if (c >= u'0' && c <= u'9') {
                // Fifteen digits keep the mantissa under 10^15 and frac inside kPow10. Leading
                // zeros count too, so a longer text merely takes the general route.
                if (++digits > 15) {
                    plain = false;
                    break;
                }
                mant = mant * 10 + (c - u'0');
                frac += comma;
            } else if (c == u',' && !comma) {
                comma = true;
            } else {
                // Not a refusal yet: an exponent lands here as well, and the general reader below
                // starts over from i, which this path leaves unchanged.
                plain = false;
                break;
            }
        }
        if (plain) {
            if (digits == 0)
                return std::nullopt;
            // "-12,34" gives mant 1234 and frac 2, so 1234 / 100 = 12.34, and the sign goes on
            // last.
            const double v = double(mant) / kPow10[frac];
            return neg ? -v : v;
        }
    }
    char buf[64];
    qsizetype len = 0;
    auto put = [&](char c) {
        // One byte stays free for the terminator. Results of put ignored below do no harm: once
        // the buffer is full, the next digit fails and the text is refused, and a lost trailing
        // point changes nothing.
        if (len + 1 >= qsizetype(sizeof buf))
            return false;
        buf[len++] = c;
        return true;
    };
    if (text[i] == u'+' || text[i] == u'-') {
        put(char(text[i].unicode()));
        ++i;
    }
    int digits = 0;
    bool comma = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (!put(char(c)))
                return std::nullopt;
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
            put('.');
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        put('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            put(char(text[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits)
            if (!put(char(text[i].unicode())))
                return std::nullopt;
        // "5e" and "5e+" must be refused here, because strtod would stop before the e and return
        // 5.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    buf[len] = 0;
    const double v = std::strtod(buf, nullptr);
    // An exponent too large for a double, as in "1e999", comes back from strtod as infinity and
    // counts as not a number.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// Checks the characters first because parseCommaNumber alone would also take "-5" and "1e3". The
// comma limit and the need for one digit refuse "1,2,3" and ",".
std::optional<double> parseSizeField(QStringView text)
{
    int digits = 0, commas = 0;
    for (QChar c : text.trimmed()) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            ++digits;
        else if (c == u',')
            ++commas;
        else
            return std::nullopt;
    }
    if (digits == 0 || commas > 1)
        return std::nullopt;
    return parseCommaNumber(text);
}

QString conversionErrorText(QStringView text)
{
    return QStringLiteral("Значение «%1» не является числом.").arg(text);
}

long long roundHalfEven(double x)
{
    // The largest long long has no exact double, so the upper test compares with 2^63 itself and
    // includes equality. -2^63 is exact and still converts, hence the strict test below.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (std::isnan(x))
        return 0;
    const double r = std::nearbyint(x); // default FE_TONEAREST: ties to even
    if (r >= kLimit)
        return std::numeric_limits<long long>::max();
    if (r < -kLimit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

// Exact halves go away from zero: 0.125 with precision 3 and 2 decimals has digits 125 and
// pointPos 0, keeps two, sees the 5 and gives "0,13". 1.005 is stored slightly below its text, as
// 1.0049999999999999, and so gives "1,00".
QString formatFixed(double value, int precision, int decimals)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // 17 significant digits identify the double exactly; round that decimal text once.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
    std::string digits;
    digits.reserve(17);
    for (const char *p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    int exp10 = std::atoi(std::strchr(buf, 'e') + 1); // value = 0.d1d2... * 10^(exp10 + 1)
    int pointPos = exp10 + 1;                         // digits before the decimal point
    const bool negative = value < 0;

    // A carry through all kept digits adds one in front and moves the point: 999.6 kept to three
    // digits turns 999 into 000, then 1000 with pointPos 4.
    auto roundAt = [&](int keep) { // keep `keep` leading digits, half away from zero
        if (keep < 0) {
            digits = "0";
            return;
        }
        if (keep >= int(digits.size()))
            return;
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int k = keep - 1;
            while (k >= 0 && digits[k] == '9')
                digits[k--] = '0';
            if (k < 0) {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            } else {
                ++digits[k];
            }
        }
        if (digits.empty())
            digits = "0";
    };

    if (value == 0) {
        digits = "0";
        pointPos = 1;
    } else {
        // keep may be 0 or negative for small values. With one decimal, 0.05 has pointPos -1 and
        // keep 0; its first digit 5 rounds up to a lone 1 with pointPos 0, printed as "0,1".
        roundAt(std::min(precision, pointPos + decimals));
    }
    if (value != 0 && pointPos > precision) {
        // Cuts the extra digit a carry may have left: 1000 at precision 3 becomes 100 and prints
        // as "1,00E+003".
        digits.resize(size_t(precision), '0');
        QString mant = QString(QChar(digits[0]));
        if (precision > 1)
            mant += QChar(u',') + QString::fromLatin1(digits.c_str() + 1);
        const int e = pointPos - 1;
        return (negative ? QStringLiteral("-") : QString()) + mant +
               QStringLiteral("E%1%2").arg(e < 0 ? QChar(u'-') : QChar(u'+')).arg(std::abs(e), 3, 10, QChar(u'0'));
    }
    // Lay the rounded digits out around the decimal point.
    std::string intPart, fracPart;
    for (int k = 0; k < pointPos; ++k)
        intPart.push_back(k < int(digits.size()) ? digits[k] : '0');
    // A negative idx stands for a zero between the point and the first digit: 0.05 has pointPos
    // -1, so two decimals read '0' and then '5'.
    for (int k = 0; k < decimals; ++k) {
        const int idx = pointPos + k;
        fracPart.push_back(idx >= 0 && idx < int(digits.size()) ? digits[idx] : '0');
    }
    if (intPart.empty())
        intPart = "0";
    // A negative value that rounds away prints without its sign: -0.004 with two decimals gives
    // "0,00".
    const bool allZero =
        intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    QString out = (negative && !allZero) ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(intPart.c_str());
    if (decimals > 0)
        out += QChar(u',') + QString::fromLatin1(fracPart.c_str());
    return out;
}

} // namespace kv
