/*
 * Keeps laid-out row texts in a least-recently-used cache of 256 rows, keyed by model row, and
 * checks the cell width on lookup.
 */
#include "browser/NoteRowTextCache.h"

const NoteRowTextCache::RowTexts *NoteRowTextCache::Find(int row, int cellWidth) const
{
    const RowTexts *texts = m_rows.object(row);
    return texts && texts->cellWidth == cellWidth ? texts : nullptr;
}

const NoteRowTextCache::RowTexts &NoteRowTextCache::Insert(int row, RowTexts texts)
{
    m_rows.insert(row, new RowTexts(std::move(texts)));
    return *m_rows.object(row);
}

void NoteRowTextCache::Forget(int firstRow, int lastRow)
{
    // A range wider than the cache walks the cached keys instead: forgetting rows 0 to 9999 with
    // 256 rows cached takes 256 checks, not 10000 removes.
    if (lastRow - firstRow >= m_rows.size()) {
        const QList<int> rows = m_rows.keys();
        for (int row : rows) {
            if (row >= firstRow && row <= lastRow)
                m_rows.remove(row);
        }
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row)
        m_rows.remove(row);
}
