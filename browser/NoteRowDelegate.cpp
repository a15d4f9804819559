/*
 * Paints each note row in a fixed order: selection frame and grid line, the card in the note's
 * colour, the date, the folded or expanded lines, the link, and the focus frame last. Folded rows
 * reuse static texts from a cache keyed by model row and cell width, while expanded rows lay out
 * only their visible lines on each paint. Sizes and places come from the tree's NoteRowMetrics,
 * and the tree's model supplies the item for each index.
 */
#include "browser/NoteRowDelegate.h"

#include "browser/FitText.h"
#include "browser/NoteDateText.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"
#include "common/settings/ColorRef.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

const QColor NoteRowDelegate::FocusedSelectionColor = pindra::ColorFromColorRef(15385233);
const QColor NoteRowDelegate::UnfocusedSelectionColor = pindra::ColorFromColorRef(13421772);
const QColor NoteRowDelegate::GridLineColor = Qt::black;

namespace {
// The note's colour fills the cell but for one pixel on each side.
QRect CardRect(const QRect &cell)
{
    return cell.adjusted(1, 1, -1, -1);
}

QStaticText PlainStaticText(const QString &text)
{
    QStaticText staticText(text);
    staticText.setTextFormat(Qt::PlainText);
    return staticText;
}
} // namespace

// The long time format is worked out once here, not for each row.
NoteRowDelegate::NoteRowDelegate(TNotesTree *tree)
    : QAbstractItemDelegate(tree), m_tree(tree), m_locale(QLocale::system()),
      m_longTimeFormat(LongTimeFormatWithoutZone(m_locale))
{}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // No model, or no item at the index, gives a zero-height row.
    const TNoteItem *item = m_tree->NotesModel() ? m_tree->NotesModel()->ItemAt(index) : nullptr;
    return QSize(option.rect.width(), item ? m_tree->Metrics().RowHeight(*item) : 0);
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const TNoteItem *item = m_tree->NotesModel() ? m_tree->NotesModel()->ItemAt(index) : nullptr;
    if (!item)
        return;
    const QRect cell = option.rect;
    // Saving and clipping keep fonts, pens and over-long lines inside this cell; restore at the
    // end undoes both.
    painter->save();
    painter->setClipRect(cell);
    PaintBackground(painter, option);
    painter->fillRect(CardRect(cell), pindra::ColorFromColorRef(item->Color));

    const QColor textColor = option.palette.color(QPalette::WindowText);
    painter->setPen(textColor);
    // Looked up by row and width, so a column that changes width lays the row out again.
    const NoteRowTextCache::RowTexts &texts = Texts(index.row(), *item, cell.width());
    painter->setFont(NoteRowMetrics::DateFont());
    painter->drawStaticText(
        QPoint(cell.left() + NoteRowMetrics::DateLeft, cell.top() + NoteRowMetrics::DateTop), texts.date);

    if (item->ShowAllNote)
        PaintLines(painter, *item, cell, 0, NoteRowMetrics::ShownLineCount(*item),
                   m_tree->viewport()->rect());
    else
        PaintFoldedLines(painter, texts, cell);
    PaintLink(painter, *item, texts, option, index);
    // Painted last so nothing covers the frame.
    PaintFocus(painter, option);
    painter->restore();
}

// The keyboard's current row, which need not be selected, gets the style's focus frame inside its
// card; the style draws it only once the keyboard has moved the focus.
void NoteRowDelegate::PaintFocus(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(m_tree);
    // An inset of 2 puts the frame inside the card, which starts 1 pixel in, so the selection
    // frame around the card stays visible.
    focus.rect = option.rect.adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
    focus.backgroundColor = option.palette.color(QPalette::Base);
    m_tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_tree);
}

void NoteRowDelegate::PaintBackground(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRect cell = option.rect;
    // Unselected rows use the palette's base colour; selected rows use one of the two design
    // colours, depending on whether the tree has focus.
    const QColor background = !(option.state & QStyle::State_Selected) ? option.palette.color(QPalette::Base)
                              : m_tree->hasFocus()                     ? FocusedSelectionColor
                                                                       : UnfocusedSelectionColor;
    // Only the frame around the card: the card covers the rest, and filling a cell twice for every
    // row is a good part of a frame.
    for (const QRect &part : QRegion(cell).subtracted(QRegion(CardRect(cell))))
        painter->fillRect(part, background);
    painter->setPen(GridLineColor);
    // The grid line is drawn over the frame's bottom pixel row and divides this row from the next.
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
}

// The lines of an expanded row are laid out at each paint: there may be thousands of them.
const NoteRowTextCache::RowTexts &NoteRowDelegate::Texts(int row, const TNoteItem &item, int cellWidth) const
{
    // A hit reuses the stored texts; a miss lays them out and stores them, which may push out an
    // older row.
    if (const NoteRowTextCache::RowTexts *texts = m_texts.Find(row, cellWidth))
        return *texts;
    NoteRowTextCache::RowTexts texts;
    texts.cellWidth = cellWidth;
    texts.date = PlainStaticText(NoteDateText(item.DateTime, m_locale, m_longTimeFormat));
    // Only folded rows store their lines, at most four, each cut to the cell width with FitText.
    if (!item.ShowAllNote) {
        const QFontMetrics fontMetrics(NoteRowMetrics::TextFont(), m_tree->viewport());
        for (const QString &line : item.Note.Lines(0, NoteRowMetrics::ShownLineCount(item)))
            texts.lines.push_back(PlainStaticText(FitText(fontMetrics, line, cellWidth)));
    }
    const QString link = NoteRowMetrics::LinkText(item);
    // A row without a link stores an empty static text, and PaintLink returns before drawing it.
    if (!link.isEmpty())
        texts.link = PlainStaticText(m_tree->Metrics().FittedLink(link, cellWidth));
    return m_texts.Insert(row, std::move(texts));
}

void NoteRowDelegate::PaintFoldedLines(QPainter *painter, const NoteRowTextCache::RowTexts &texts,
                                       const QRect &cell) const
{
    const NoteRowMetrics &metrics = m_tree->Metrics();
    painter->setFont(NoteRowMetrics::TextFont());
    for (size_t i = 0; i < texts.lines.size(); ++i) {
        painter->drawStaticText(
            QPoint(cell.left() + NoteRowMetrics::TextLeft, cell.top() + metrics.LineTop(static_cast<int>(i))),
            texts.lines[i]);
    }
}

// Only the lines inside the visible part are drawn: an expanded note may be far taller than
// the list.
void NoteRowDelegate::PaintLines(QPainter *painter, const TNoteItem &item, const QRect &cell, int first,
                                 int last, const QRect &visible) const
{
    const NoteRowMetrics &metrics = m_tree->Metrics();
    const int lh = metrics.LH();
    // A zero LH would divide by zero, so the range is then left as passed.
    if (lh > 0)
        first = std::max(first, (visible.top() - cell.top()) / lh - 2);
    painter->setFont(NoteRowMetrics::TextFont());
    const QFontMetrics fontMetrics(NoteRowMetrics::TextFont(), m_tree->viewport());
    if (lh > 0)
        last = std::min(last, (visible.bottom() - cell.top()) / lh + 2);
    if (first >= last)
        return;
    // Decoded in one pass, and only the lines in view.
    const int realLast = std::min(last, NoteRowMetrics::MaxShownLines);
    const QStringList lines = realLast > first ? item.Note.Lines(first, realLast - first) : QStringList();
    for (int i = first; i < last; ++i) {
        const int top = cell.top() + metrics.LineTop(i);
        if (top > visible.bottom())
            break;
        const qsizetype at = i - first;
        // Indices past the decoded lines, such as the closing line of a cut row, draw "…".
        const QString &line = at < lines.size() ? lines.at(at) : NoteRowMetrics::LeftOutLine;
        painter->drawText(QRect(cell.left() + NoteRowMetrics::TextLeft, top, cell.width(), lh),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          FitText(fontMetrics, line, cell.width()));
    }
}

void NoteRowDelegate::PaintLink(QPainter *painter, const TNoteItem &item,
                                const NoteRowTextCache::RowTexts &texts, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QString link = NoteRowMetrics::LinkText(item);
    // Called for every painted row, with or without a link, before the empty check.
    const bool hot = m_tree->UpdateHotLink(index, cell);
    if (link.isEmpty())
        return;
    painter->setPen(option.palette.color(QPalette::Link));
    const QRect place = m_tree->Metrics().LinkRect(item, cell);
    // When the mouse is not on the link, the cached text, laid out without an underline, is
    // reused.
    if (!hot) {
        painter->setFont(NoteRowMetrics::TextFont());
        painter->drawStaticText(place.topLeft(), texts.link);
        return;
    }
    // A hot link is underlined, so it is laid out afresh with drawText instead of using the cached
    // text.
    QFont font = NoteRowMetrics::TextFont();
    font.setUnderline(true);
    painter->setFont(font);
    painter->drawText(QRect(place.topLeft(), QSize(cell.width(), place.height())),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      m_tree->Metrics().FittedLink(link, cell.width()));
}
