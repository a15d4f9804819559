/*
 * Holds the list's rows in a vector and tells views of each change in the form QAbstractListModel
 * expects. SetRows resets the whole model, RemoveRow announces a single removal, and ToggleShowAll
 * reports one changed row. AdoptEqualRows swaps the vector without any signal. data answers only
 * the two accessibility roles and gives an empty QVariant for every other role.
 */
#include "browser/NotesListModel.h"

#include "browser/NoteRowAccessibleText.h"

#include <algorithm>

int NotesListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// No display text: the delegate paints each row. Screen readers get the row's text in words.
QVariant NotesListModel::data(const QModelIndex &index, int role) const
{
    const TNoteItem *item = ItemAt(index);
    if (!item)
        return {};
    if (role == Qt::AccessibleTextRole)
        return NoteRowAccessibleName(*item);
    if (role == Qt::AccessibleDescriptionRole)
        return NoteRowAccessibleDescription(*item);
    return {};
}

const TNoteItem *NotesListModel::ItemAt(const QModelIndex &index) const
{
    // An index from another model, or one left over after the rows shrank, gives null instead of
    // reading past the vector.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return nullptr;
    return &m_rows[static_cast<size_t>(index.row())];
}

int NotesListModel::RowOf(const QString &fileName) const
{
    const QByteArray path = fileName.toUtf8();
    // A linear scan comparing UTF-8 bytes, so when a file has several rows the first one wins.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].Path.Bytes() == path)
            return static_cast<int>(row);
    }
    return -1;
}

void NotesListModel::SetRows(std::vector<TNoteItem> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

bool NotesListModel::HasRows(const std::vector<TNoteItem> &rows) const
{
    // Both ranges are given, so different sizes compare unequal. ShowAllNote is not compared, so a
    // row that is expanded still counts as equal.
    return std::equal(
        m_rows.begin(), m_rows.end(), rows.begin(), rows.end(), [](const TNoteItem &a, const TNoteItem &b) {
            return a.Path == b.Path && a.DateTime == b.DateTime && a.Color == b.Color && a.Note == b.Note;
        });
}

void NotesListModel::AdoptEqualRows(std::vector<TNoteItem> rows)
{
    // The expanded state is copied by position, which matches only because HasRows found the rows
    // equal one for one. No signal is sent, since nothing drawn changes.
    for (size_t row = 0; row < rows.size() && row < m_rows.size(); ++row)
        rows[row].ShowAllNote = m_rows[row].ShowAllNote;
    m_rows = std::move(rows);
}

void NotesListModel::Clear()
{
    SetRows({});
}

void NotesListModel::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void NotesListModel::ToggleShowAll(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    TNoteItem &item = m_rows[static_cast<size_t>(row)];
    item.ShowAllNote = !item.ShowAllNote;
    const QModelIndex changed = index(row);
    // dataChanged lets the tree drop this row's laid-out text so that it is measured again at its
    // new height.
    emit dataChanged(changed, changed);
}
