#pragma once

#include <QCache>
#include <QStaticText>
#include <vector>

// The laid-out texts of the rows painted lately: their date lines, links and, for folded rows,
// their lines cut to the row. Laying text out is most of the work of painting a row, and a list that scrolls
// paints mostly rows it has just painted. Rows are known by their place in the model, so the owner forgets
// rows whenever the model changes them.
class NoteRowTextCache
{
public:
    struct RowTexts
    {
        int cellWidth = 0;
        QStaticText date;
        std::vector<QStaticText> lines; // folded rows only
        QStaticText link;               // as drawn when the mouse is not on it
    };

    // The row's texts when they were laid out for this cell width; nullptr otherwise.
    const RowTexts *Find(int row, int cellWidth) const;
    const RowTexts &Insert(int row, RowTexts texts);
    void Forget(int firstRow, int lastRow);
    void ForgetAll() { m_rows.clear(); }

    // Several screens of rows: scrolling back a little finds them again.
    static constexpr int MaxRows = 256;

private:
    QCache<int, RowTexts> m_rows{MaxRows};
};
