#include "note/CountdownGlyphs.h"

#include <QTextLayout>
#include <algorithm>

namespace {
// Every ordered pair of the characters, one after the other: shaped as one line, it shows whether a
// character's glyph or advance ever depends on its neighbour.
QString EveryPair(QStringView characters)
{
    QString pairs;
    for (QChar first : characters)
        for (QChar second : characters)
            pairs += QString{first} + second;
    return pairs;
}
} // namespace

std::optional<CountdownGlyphs> CountdownGlyphs::shape(const QFont &font)
{
    static_assert(slotsFollowCharacters());
    const QString probe = EveryPair(characters_);
    QTextLayout layout(probe, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1)
        return std::nullopt; // more than one face, or nothing at all
    const QList<quint32> probeGlyphs = runs.front().glyphIndexes();
    const QList<QPointF> probePositions = runs.front().positions();
    if (probeGlyphs.size() != probe.size())
        return std::nullopt; // characters joined or split

    CountdownGlyphs glyphs;
    glyphs.font_ = runs.front().rawFont();
    glyphs.baseline_ = probePositions.front().y();
    glyphs.ascent_ = line.ascent();
    glyphs.descent_ = line.descent();
    glyphs.glyphs_.fill(0, characters_.size());
    glyphs.advances_.fill(-1, characters_.size());
    QList<bool> seen(characters_.size(), false);
    // The last character has no next glyph to measure its advance by; every character also stands
    // before others in the probe, which is where its advance is measured.
    for (qsizetype i = 0; i + 1 < probe.size(); ++i) {
        const qsizetype which = slotOf(probe.at(i));
        const qreal advance = probePositions.at(i + 1).x() - probePositions.at(i).x();
        if (!seen.at(which)) {
            seen[which] = true;
            glyphs.glyphs_[which] = probeGlyphs.at(i);
            glyphs.advances_[which] = advance;
        } else if (glyphs.glyphs_.at(which) != probeGlyphs.at(i) || glyphs.advances_.at(which) != advance) {
            return std::nullopt; // kerning or a contextual form
        }
        if (probePositions.at(i).y() != probePositions.front().y())
            return std::nullopt;
    }
    if (std::find(seen.cbegin(), seen.cend(), false) != seen.cend())
        return std::nullopt;
    for (qsizetype which = 0; which < characters_.size(); ++which) {
        const QRectF ink = glyphs.font_.boundingRect(glyphs.glyphs_.at(which));
        glyphs.inkBeforeStart_ = std::max(glyphs.inkBeforeStart_, -ink.left());
        glyphs.inkAfterEnd_ = std::max(glyphs.inkAfterEnd_, ink.right() - glyphs.advances_.at(which));
    }
    return glyphs;
}

bool CountdownGlyphs::covers(const QString &text) const
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return slotOf(c) >= 0; });
}

QGlyphRun CountdownGlyphs::run(const QString &text) const
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar c : text) {
        const qsizetype which = slotOf(c);
        indexes.append(glyphs_.at(which));
        positions.append(QPointF(x, baseline_));
        x += advances_.at(which);
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

qreal CountdownGlyphs::xOf(const QString &text, qsizetype index) const
{
    qreal x = 0;
    for (qsizetype i = 0; i < index && i < text.size(); ++i)
        x += advances_.at(slotOf(text.at(i)));
    return x;
}
