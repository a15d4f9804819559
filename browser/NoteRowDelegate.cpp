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

NoteRowDelegate::NoteRowDelegate(TNotesTree *tree)
    : QAbstractItemDelegate(tree), m_tree(tree), m_locale(QLocale::system()),
      m_longTimeFormat(LongTimeFormatWithoutZone(m_locale))
{}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TNoteItem *item = m_tree->NotesModel() ? m_tree->NotesModel()->ItemAt(index) : nullptr;
    return QSize(option.rect.width(), item ? m_tree->Metrics().RowHeight(*item) : 0);
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const TNoteItem *item = m_tree->NotesModel() ? m_tree->NotesModel()->ItemAt(index) : nullptr;
    if (!item)
        return;
    const NoteRowMetrics &metrics = m_tree->Metrics();
    const QRect cell = option.rect;
    painter->save();
    painter->setClipRect(cell);
    PaintBackground(painter, option);
    painter->fillRect(cell.adjusted(1, 1, -1, -1), pindra::ColorFromColorRef(item->Color));

    const QColor textColor = option.palette.color(QPalette::WindowText);
    painter->setPen(textColor);
    painter->setFont(NoteRowMetrics::DateFont());
    painter->drawText(QRect(cell.left() + NoteRowMetrics::DateLeft, cell.top() + NoteRowMetrics::DateTop,
                            cell.width() * 4, metrics.TH()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      NoteDateText(item->DateTime, m_locale, m_longTimeFormat));

    PaintLines(painter, *item, cell, 0, NoteRowMetrics::ShownLineCount(*item), m_tree->viewport()->rect());
    PaintLink(painter, *item, option, index);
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
    focus.rect = option.rect.adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
    focus.backgroundColor = option.palette.color(QPalette::Base);
    m_tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_tree);
}

void NoteRowDelegate::PaintBackground(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, m_tree->hasFocus() ? FocusedSelectionColor : UnfocusedSelectionColor);
    else
        painter->fillRect(cell, option.palette.color(QPalette::Base));
    painter->setPen(GridLineColor);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
}

// Only the lines inside the visible part are drawn: an expanded note may be far taller than
// the list.
void NoteRowDelegate::PaintLines(QPainter *painter, const TNoteItem &item, const QRect &cell, int first,
                                 int last, const QRect &visible) const
{
    const NoteRowMetrics &metrics = m_tree->Metrics();
    const int lh = metrics.LH();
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
        const QString &line = at < lines.size() ? lines.at(at) : NoteRowMetrics::LeftOutLine;
        painter->drawText(QRect(cell.left() + NoteRowMetrics::TextLeft, top, cell.width(), lh),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          FitText(fontMetrics, line, cell.width()));
    }
}

void NoteRowDelegate::PaintLink(QPainter *painter, const TNoteItem &item, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QString link = NoteRowMetrics::LinkText(item);
    const bool hot = m_tree->UpdateHotLink(index, cell);
    if (link.isEmpty())
        return;
    QFont font = NoteRowMetrics::TextFont();
    font.setUnderline(hot);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Link));
    const QRect place = m_tree->Metrics().LinkRect(item, cell);
    const QFontMetrics fontMetrics(font, m_tree->viewport());
    painter->drawText(QRect(place.topLeft(), QSize(cell.width(), place.height())),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      FitText(fontMetrics, link, cell.width()));
}
