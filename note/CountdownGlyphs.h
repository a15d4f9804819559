#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QString>
#include <optional>

// The glyphs of the countdown's characters (digits and the colon), shaped once for a font. A time
// is then laid out by looking its characters up, instead of shaping the whole line again every
// second. Only usable when the font shapes these characters on their own, without kerning or
// substitution between neighbours and from one face; otherwise CountdownGlyphs::shape gives nothing
// and the caller draws text the ordinary way.
class CountdownGlyphs
{
public:
    static std::optional<CountdownGlyphs> shape(const QFont &font);

    // Whether every character of text has a glyph here.
    bool covers(const QString &text) const;
    // The glyphs of text (which covers() must accept), placed as Qt's text layout places them: x from
    // the start of the line, y at the baseline of a line whose top is 0.
    QGlyphRun run(const QString &text) const;
    // Where the character at index starts, from the start of the line.
    qreal xOf(const QString &text, qsizetype index) const;
    // How far any glyph's ink reaches left of where its character starts, and right of where the
    // next one would start (0 or more each).
    qreal inkBeforeStart() const { return inkBeforeStart_; }
    qreal inkAfterEnd() const { return inkAfterEnd_; }
    // The line's height (ascent plus descent), as Qt's text layout counts it.
    qreal lineHeight() const { return ascent_ + descent_; }

private:
    static constexpr QStringView characters_ = u"0123456789:";
    // A character's place in characters_, or -1; looked up for every character at every tick, so
    // without a search through the string.
    static constexpr qsizetype slotOf(QChar c)
    {
        const char16_t code = c.unicode();
        if (code >= u'0' && code <= u'9')
            return code - u'0';
        return code == u':' ? 10 : -1;
    }
    static constexpr bool slotsFollowCharacters()
    {
        for (qsizetype i = 0; i < characters_.size(); ++i) {
            if (slotOf(characters_[i]) != i)
                return false;
        }
        return true;
    }

    QRawFont font_;
    QList<quint32> glyphs_; // by the character's place in characters_
    QList<qreal> advances_; // likewise
    qreal baseline_ = 0;    // from the line's top
    qreal ascent_ = 0;
    qreal descent_ = 0;
    qreal inkBeforeStart_ = 0;
    qreal inkAfterEnd_ = 0;
};
