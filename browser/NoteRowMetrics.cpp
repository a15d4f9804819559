/*
 * Works out row heights, line tops and link places from two heights measured once at construction:
 * TH for the date font and LH for the text lines. The measuring uses the given paint device, or
 * default metrics when there is none. The two link texts are fitted to the cell width lazily and
 * kept until the width changes.
 */
#include "browser/NoteRowMetrics.h"

#include "browser/FitText.h"

#include <QFontMetrics>

namespace {
// Tall capitals with accents: the measured height covers everything a line may hold.
const QString Probe = QStringLiteral("Q\u00CDY\u00DA\u00DB");
const QString FontFamily = QStringLiteral("Tahoma");

QFont ListFont(int pointSize, bool bold)
{
    QFont font(FontFamily, pointSize);
    font.setBold(bold);
    return font;
}

int ProbeHeight(const QFont &font, QPaintDevice *device)
{
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return metrics.size(Qt::TextSingleLine, Probe).height();
}
} // namespace

const QString NoteRowMetrics::ShowAllLink = QStringLiteral("[show all]");
const QString NoteRowMetrics::HideLink = QStringLiteral("[hide]");
const QString NoteRowMetrics::LeftOutLine = QStringLiteral("\u2026");

// LH adds one pixel of gap to the probe height.
NoteRowMetrics::NoteRowMetrics(QPaintDevice *device)
    : m_device(device), m_th(ProbeHeight(DateFont(), device)), m_lh(ProbeHeight(TextFont(), device) + 1)
{}

QFont NoteRowMetrics::DateFont()
{
    return ListFont(10, true);
}

QFont NoteRowMetrics::TextFont()
{
    return ListFont(8, false);
}

int NoteRowMetrics::ShownLineCount(const TNoteItem &item)
{
    const int lines = item.Note.LineCount();
    if (!item.ShowAllNote)
        return std::min(lines, FoldedLines);
    // An expanded row past MaxShownLines shows 10000 lines plus the closing "…", so 10001.
    return lines > MaxShownLines ? MaxShownLines + 1 : lines;
}

int NoteRowMetrics::RowHeight(const TNoteItem &item) const
{
    if (item.ShowAllNote)
        return m_lh * (ShownLineCount(item) + 1) + m_th + 10;
    // A folded row is at most five lines tall: four lines plus the link line. With LH 14, TH 16
    // and two lines, the height is 14*2+16+10 = 54.
    return m_lh * std::min(item.Note.LineCount(), FoldedLines + 1) + m_th + 10;
}

int NoteRowMetrics::LineTop(int line) const
{
    return m_lh * (line + 1) + (line < FoldedLines ? 6 : 2);
}

QString NoteRowMetrics::LinkText(const TNoteItem &item)
{
    if (item.ShowAllNote)
        return HideLink;
    return item.Note.LineCount() > FoldedLines ? ShowAllLink : QString();
}

QRect NoteRowMetrics::LinkRect(const TNoteItem &item, const QRect &cellRect) const
{
    const QString link = LinkText(item);
    if (link.isEmpty())
        return {};
    // The link sits in the line slot after the last shown line: slot 5 for folded rows,
    // ShownLineCount + 1 for expanded ones.
    const int top = item.ShowAllNote ? m_lh * (ShownLineCount(item) + 1) + 7 : m_lh * (FoldedLines + 1) + 7;
    return QRect(QPoint(cellRect.left() + TextLeft, cellRect.top() + top),
                 FitLink(link, cellRect.width()).size);
}

const NoteRowMetrics::LinkFit &NoteRowMetrics::FitLink(const QString &link, int cellWidth) const
{
    // Each of the two links has its own slot; a null text means the link was never fitted.
    LinkFit &fit = link == HideLink ? m_hideFit : m_showAllFit;
    if (fit.cellWidth != cellWidth || fit.text.isNull()) {
        const QFontMetrics metrics = m_device ? QFontMetrics(TextFont(), m_device) : QFontMetrics(TextFont());
        fit.cellWidth = cellWidth;
        fit.text = FitText(metrics, link, cellWidth);
        fit.size = QSize(metrics.horizontalAdvance(fit.text), metrics.height());
    }
    return fit;
}
