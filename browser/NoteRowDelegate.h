#pragma once

#include "browser/NoteRowTextCache.h"

#include <QAbstractItemDelegate>
#include <QLocale>

class TNotesTree;
struct TNoteItem;

// Measures and draws the rows of the notes list: a card in the note's colour with its date in
// bold, up to four lines of its text and the "[show all]" or "[hide]" link.
class NoteRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit NoteRowDelegate(TNotesTree *tree);

    // VirtualStringTree1MeasureItem
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // VirtualStringTree1AfterCellPaint, with the control's own background, selection and grid line
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Rows whose texts changed or moved are laid out again when next painted.
    void ForgetRows(int firstRow, int lastRow) { m_texts.Forget(firstRow, lastRow); }
    void ForgetAllRows() { m_texts.ForgetAll(); }

    // The colours of the list's design.
    static const QColor FocusedSelectionColor;
    static const QColor UnfocusedSelectionColor;
    static const QColor GridLineColor;

private:
    void PaintBackground(QPainter *painter, const QStyleOptionViewItem &option) const;
    void PaintFocus(QPainter *painter, const QStyleOptionViewItem &option) const;
    const NoteRowTextCache::RowTexts &Texts(int row, const TNoteItem &item, int cellWidth) const;
    void PaintFoldedLines(QPainter *painter, const NoteRowTextCache::RowTexts &texts,
                          const QRect &cell) const;
    void PaintLines(QPainter *painter, const TNoteItem &item, const QRect &cell, int first, int last,
                    const QRect &visible) const;
    void PaintLink(QPainter *painter, const TNoteItem &item, const NoteRowTextCache::RowTexts &texts,
                   const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Inside the card, clear of the frame that shows the selection.
    static constexpr int FocusInset = 2;

    TNotesTree *m_tree;
    QLocale m_locale;
    QString m_longTimeFormat;
    mutable NoteRowTextCache m_texts;
};
