#pragma once

#include "browser/NoteItem.h"

#include <QAbstractListModel>
#include <vector>

// The rows of the notes list, one TNoteItem each, in display order. The rows draw themselves
// (NoteRowDelegate): the model gives no display text, only the words screen readers say.
class NotesListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const TNoteItem &Item(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    const TNoteItem *ItemAt(const QModelIndex &index) const;

    // The first row of that file, or -1.
    int RowOf(const QString &fileName) const;

    void SetRows(std::vector<TNoteItem> rows);
    // Whether rows are these rows: the same files with the same dates, colours and texts.
    bool HasRows(const std::vector<TNoteItem> &rows) const;
    // Takes rows that HasRows found equal, keeping each row's expanded state; nothing shown changes.
    void AdoptEqualRows(std::vector<TNoteItem> rows);
    void Clear();
    void RemoveRow(int row);
    // Expands or folds the row; its height changes with it.
    void ToggleShowAll(int row);

private:
    std::vector<TNoteItem> m_rows;
};
