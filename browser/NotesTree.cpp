/*
 * Shows the notes list as a one-column tree view whose rows the NoteRowDelegate paints as cards,
 * each with a link that expands or folds the note. A left press is first checked against the row's
 * link. A press on the link toggles the row through the model, and the matching release is
 * swallowed, so the view's own press handling never sees it. Hover is tracked as two persistent
 * indexes, the row under the mouse and the row whose link is hot, and rows are repainted as these
 * change. After every layout the vertical scroll range is widened so that empty space can be
 * scrolled below the last row.
 */
#include "browser/NotesTree.h"

#include "browser/NoteRowDelegate.h"
#include "browser/NotesListModel.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <utility>

namespace {
// Column 0 leaves room for the scroll bar and the border.
constexpr int ColumnMargin = 26;
} // namespace

TNotesTree::TNotesTree(QWidget *parent)
    : QTreeView(parent), m_metrics(this), m_delegate(new NoteRowDelegate(this))
{
    setObjectName(QStringLiteral("VirtualStringTree1"));
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setDefaultSectionSize(750);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Row heights differ, since an expanded row is taller than a folded one.
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setItemDelegate(m_delegate);
    // Each time the view sets the scroll range anew, the bottom space is added back.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { AddBottomSpace(); });
}

void TNotesTree::SetNotesModel(NotesListModel *model)
{
    // The connections to the previous model are cut first, so that its signals no longer clear the
    // delegate.
    for (const QMetaObject::Connection &connection : std::exchange(m_modelConnections, {}))
        disconnect(connection);
    m_model = model;
    setModel(model);
    // Laid-out texts from the old rows must not be reused for the new ones.
    m_delegate->ForgetAllRows();
    ForgetRowTextsOnChanges();
    VirtualStringTree1Resize();
}

// The delegate keeps laid-out texts by row; any change to the rows or their order drops them.
void TNotesTree::ForgetRowTextsOnChanges()
{
    if (!m_model)
        return;
    const auto forgetAll = [this] { m_delegate->ForgetAllRows(); };
    m_modelConnections = {connect(m_model, &QAbstractItemModel::modelReset, this, forgetAll),
                          connect(m_model, &QAbstractItemModel::layoutChanged, this, forgetAll),
                          connect(m_model, &QAbstractItemModel::rowsInserted, this, forgetAll),
                          connect(m_model, &QAbstractItemModel::rowsRemoved, this, forgetAll),
                          connect(m_model, &QAbstractItemModel::rowsMoved, this, forgetAll),
                          connect(m_model, &QAbstractItemModel::dataChanged, this,
                                  [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                      // Only the changed rows are dropped, as when a single row is
                                      // expanded or folded.
                                      m_delegate->ForgetRows(topLeft.row(), bottomRight.row());
                                  })};
}

void TNotesTree::ReplaceRowsKeepingPlace(std::vector<TNoteItem> rows)
{
    // Without a selection model there is no selection to keep, so the rows are simply set.
    if (!m_model || !selectionModel()) {
        if (m_model)
            m_model->SetRows(std::move(rows));
        return;
    }
    // By path, compared as bytes: nothing is decoded per row.
    const auto pathOf = [this](int row) { return m_model->Item(row).Path.Bytes().toByteArray(); };
    const auto lookUp = [](const TNoteItem &item) {
        return QByteArray::fromRawData(item.Path.Bytes().data(), item.Path.Size());
    };
    QSet<QByteArray> selected;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        selected.insert(pathOf(index.row()));
    QSet<QByteArray> expanded;
    for (int row = 0, count = m_model->rowCount(); row < count; ++row) {
        if (m_model->Item(row).ShowAllNote)
            expanded.insert(pathOf(row));
    }
    const QByteArray current = currentIndex().isValid() ? pathOf(currentIndex().row()) : QByteArray();
    const int scroll = verticalScrollBar()->value();
    // The new rows' expanded flags are set from the old rows' paths. When no old row was expanded,
    // the flags are left as they came.
    if (!expanded.isEmpty()) {
        for (TNoteItem &item : rows)
            item.ShowAllNote = expanded.contains(lookUp(item));
    }

    m_model->SetRows(std::move(rows));
    QItemSelection selection;
    QModelIndex newCurrent;
    // The loop runs only when there is a selection or a current row to restore. A path that has
    // gone simply stays unselected.
    for (int row = 0, count = m_model->rowCount(); row < count && (!selected.isEmpty() || !current.isEmpty());
         ++row) {
        const QByteArray name = lookUp(m_model->Item(row));
        if (selected.contains(name))
            selection.select(m_model->index(row), m_model->index(row));
        // When a file has several rows, the first of them becomes current.
        if (!newCurrent.isValid() && name == current)
            newCurrent = m_model->index(row);
    }
    if (newCurrent.isValid())
        selectionModel()->setCurrentIndex(newCurrent, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Layout is done at once so that the scroll range fits the new rows before the old position is
    // put back.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(scroll);
}

QModelIndex TNotesTree::GetFirstSelected() const
{
    QModelIndex first;
    if (!selectionModel())
        return first;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        // The lowest row number is kept, whatever order selectedRows gives the rows in.
        if (!first.isValid() || index.row() < first.row())
            first = index;
    }
    return first;
}

bool TNotesTree::UpdateHotLink(const QModelIndex &index, const QRect &cellRect)
{
    const TNoteItem *item = m_model ? m_model->ItemAt(index) : nullptr;
    // A row is hot only when the mouse is inside the view and over the link where the metrics
    // place it.
    const bool hot = item && m_mouse && m_metrics.LinkRect(*item, cellRect).contains(*m_mouse);
    if (hot)
        m_hotLinkNode = index;
    else if (m_hotLinkNode == index)
        m_hotLinkNode = QPersistentModelIndex();
    return hot;
}

void TNotesTree::mousePressEvent(QMouseEvent *event)
{
    VirtualStringTree1MouseDown(event);
    // The press toggled a link, so the view must not change the selection or start a drag, and the
    // release that follows is swallowed.
    if (DoNotHandleMouseDown) {
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TNotesTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// The second press of a double click on a link is one more click on the link, not an edit.
void TNotesTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    VirtualStringTree1MouseDown(event);
    if (DoNotHandleMouseDown) {
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void TNotesTree::VirtualStringTree1MouseDown(QMouseEvent *event)
{
    // Reset on every press, so that a press away from the link is passed on to the view.
    DoNotHandleMouseDown = false;
    if (event->button() != Qt::LeftButton)
        return;
    // Ask again where the link is: a toggle may have moved it since the last paint.
    const QPoint position = event->position().toPoint();
    m_mouse = position;
    const QModelIndex row = indexAt(position);
    if (!row.isValid() || !UpdateHotLink(row, visualRect(row)))
        return;

    // UpdateHotLink has just set m_hotLinkNode to this row. ToggleShowAll's dataChanged drops the
    // row's cached text.
    m_model->ToggleShowAll(m_hotLinkNode.row());
    // The row is added to the selection without clearing the others.
    selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    RepaintRow(row);
    // An expanded row may reach below the view, so it is scrolled into sight.
    scrollTo(row, QAbstractItemView::EnsureVisible);
    DoNotHandleMouseDown = true;
}

void TNotesTree::mouseMoveEvent(QMouseEvent *event)
{
    VirtualStringTree1MouseMove(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

// Repaints the row under the mouse, and the one it left, so that a link is underlined at once.
void TNotesTree::VirtualStringTree1MouseMove(const QPoint &position)
{
    m_mouse = position;
    const QPersistentModelIndex row(indexAt(position));
    // The row the mouse has left loses its hover look.
    if (row != m_hotRow)
        RepaintRow(m_hotRow);
    // A link that is hot on another row is checked again, which clears it, and that row is
    // repainted to drop its underline.
    if (m_hotLinkNode.isValid() && m_hotLinkNode != row) {
        const QPersistentModelIndex left = m_hotLinkNode;
        UpdateHotLink(left, visualRect(left));
        RepaintRow(left);
    }
    m_hotRow = row;
    if (row.isValid()) {
        UpdateHotLink(row, visualRect(row));
        RepaintRow(row);
    }
}

void TNotesTree::leaveEvent(QEvent *event)
{
    // With no mouse position, UpdateHotLink can find no link hot until the mouse moves again.
    m_mouse.reset();
    RepaintRow(m_hotRow);
    RepaintRow(m_hotLinkNode);
    m_hotRow = QPersistentModelIndex();
    m_hotLinkNode = QPersistentModelIndex();
    QTreeView::leaveEvent(event);
}

void TNotesTree::RepaintRow(const QModelIndex &index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void TNotesTree::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    VirtualStringTree1Resize();
}

void TNotesTree::VirtualStringTree1Resize()
{
    // The single column fills the view's width less the margin, and never goes below zero.
    setColumnWidth(0, std::max(0, width() - ColumnMargin));
}

// The selection's colour tells whether the list has the focus.
void TNotesTree::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void TNotesTree::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void TNotesTree::updateGeometries()
{
    QTreeView::updateGeometries();
    // updateGeometries resets the scroll range, so the bottom space is added after it.
    AddBottomSpace();
}

// The row paints itself completely: no focus frame or hover panel of the style goes over the card.
void TNotesTree::drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem option = options;
    // The row is painted across column 0 only, at that column's place in the viewport.
    option.rect = QRect(columnViewportPosition(0), options.rect.top(), columnWidth(0), options.rect.height());
    // Selected and focus states are set from the selection model and the view's focus, whatever
    // the incoming options hold.
    option.state.setFlag(QStyle::State_Selected, selectionModel() && selectionModel()->isSelected(index));
    option.state.setFlag(QStyle::State_HasFocus, hasFocus() && index == currentIndex());
    itemDelegateForIndex(index)->paint(painter, option, index);
}

int TNotesTree::ContentHeight() const
{
    int height = 0;
    // Every row is measured on each range update, so the cost grows with the number of rows.
    for (int row = 0, rows = m_model ? m_model->rowCount() : 0; row < rows; ++row)
        height += m_metrics.RowHeight(m_model->Item(row));
    return height;
}

// The tree view sets its scroll range to the rows' height; the range grows by the empty space
// below the last row every time the view sets it anew.
void TNotesTree::AddBottomSpace()
{
    // setRange emits rangeChanged, which calls back here; the flag stops that recursion.
    if (m_addingBottomSpace)
        return;
    m_addingBottomSpace = true;
    // Rows 1000 pixels high, a BottomSpace of 200 and a viewport 500 high give a maximum of 700.
    // Content that fits with room to spare gives 0.
    const int maximum = std::max(0, ContentHeight() + BottomSpace - viewport()->height());
    // The range is set only when it differs, so an unchanged range sends no signal.
    if (verticalScrollBar()->maximum() != maximum)
        verticalScrollBar()->setRange(0, maximum);
    m_addingBottomSpace = false;
}
