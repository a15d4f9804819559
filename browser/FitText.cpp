#include "browser/FitText.h"

namespace {
const QString Ellipsis = QStringLiteral("...");
// Far more characters than any row shows; measuring a pasted megabyte on every paint would stall.
constexpr qsizetype LongestMeasuredLine = 4096;

bool Fits(const QFontMetrics &metrics, const QString &text, int cellWidth)
{
    return metrics.horizontalAdvance(text) + 2 <= cellWidth - 18;
}

// Never cut between the halves of a surrogate pair.
qsizetype WholeCharacters(const QString &line, qsizetype length)
{
    if (length > 0 && length < line.size() && line.at(length - 1).isHighSurrogate())
        return length - 1;
    return length;
}
} // namespace

QString FitText(const QFontMetrics &metrics, const QString &line, int cellWidth)
{
    if (line.size() <= LongestMeasuredLine && Fits(metrics, line, cellWidth))
        return line;
    // Widths grow with the length of the beginning, so the longest beginning that fits is found by
    // halving instead of by dropping one character after another.
    qsizetype fitting = 0;
    qsizetype tooLong = std::min(line.size(), LongestMeasuredLine + 1);
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        if (Fits(metrics, line.left(middle) + Ellipsis, cellWidth))
            fitting = middle;
        else
            tooLong = middle;
    }
    return line.left(WholeCharacters(line, fitting)) + Ellipsis;
}
