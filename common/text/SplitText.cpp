/*
 * Splits one line of text into parts in a single left-to-right pass. SplitText clears the list and
 * hands the text to a TextSplitter, which alternates between taking a part and skipping separator
 * spaces and a delimiter.
 */
#include "common/text/SplitText.h"

namespace pindra {

namespace {
constexpr QChar quote = QLatin1Char('"');

bool IsSeparatorSpace(QChar c)
{
    // Tab, line breaks and every other control character below the space count as separators, like
    // the space itself.
    return c.unicode() <= 0x20;
}

// Walks the text once, left to right.
class TextSplitter
{
public:
    TextSplitter(QChar delimiter, const QString &text) : delimiter(delimiter), text(text) {}

    void splitInto(QStringList &list)
    {
        skipSpaces();
        while (!atEnd()) {
            // A quoted part ends at its closing quote, so anything right behind it is a new part:
            // "\"a\"b" gives "a" and "b".
            list.append(current() == quote ? takeQuotedPart() : takePlainPart());
            skipSpaces();
            if (!atEnd() && current() == delimiter) {
                // Only a delimiter at the very last position adds the empty final part: "a," gives
                // "a" and "", but "a, " gives only "a". For ",," the plain parts taken before each
                // delimiter are empty, which gives three empty parts.
                if (position == text.size() - 1)
                    list.append(QString());
                ++position;
                skipSpaces();
            }
        }
    }

private:
    bool atEnd() const { return position >= text.size(); }
    QChar current() const { return text.at(position); }

    void skipSpaces()
    {
        while (!atEnd() && IsSeparatorSpace(current()))
            ++position;
    }

    QString takePlainPart()
    {
        const qsizetype start = position;
        while (!atEnd() && current() != delimiter && !IsSeparatorSpace(current()))
            ++position;
        return text.mid(start, position - start);
    }

    // An unclosed quote takes the rest of the text.
    QString takeQuotedPart()
    {
        QString part;
        ++position; // opening quote
        while (!atEnd()) {
            const QChar c = current();
            ++position;
            if (c != quote) {
                part.append(c);
            } else if (!atEnd() && current() == quote) {
                part.append(quote);
                ++position;
            } else {
                break;
            }
        }
        return part;
    }

    const QChar delimiter;
    // A reference to the caller's text: the splitter must not outlive it, which holds for the
    // temporary made in SplitText.
    const QString &text;
    qsizetype position = 0;
};
} // namespace

void SplitText(QChar delimiter, const QString &text, QStringList &list)
{
    list.clear();
    TextSplitter(delimiter, text).splitInto(list);
}

} // namespace pindra
