#pragma once

#include "browser/NoteRowMetrics.h"

#include <QPersistentModelIndex>
#include <QTreeView>
#include <optional>
#include <vector>

class NoteRowDelegate;
class NotesListModel;

// The list control of the notes list: a flat, one-column list of cards of varying height with
// full-row, multi-row selection, hot tracking and 10 pixels of empty space below the last row.
// A left click on a row's "[show all]" or "[hide]" link expands or folds the row instead of
// being a click on the row.
class TNotesTree : public QTreeView
{
    Q_OBJECT
public:
    explicit TNotesTree(QWidget *parent = nullptr);

    void SetNotesModel(NotesListModel *model);
    // New rows for the same view after files changed: the selected and current rows, the expanded
    // rows and the scroll position stay, by file.
    void ReplaceRowsKeepingPlace(std::vector<TNoteItem> rows);
    // Lays new rows out now rather than at the next turn of the event loop, so that places and the
    // scroll range are right as soon as the rows are announced.
    void LayOutRows() { executeDelayedItemsLayout(); }
    NotesListModel *NotesModel() const { return m_model; }
    const NoteRowMetrics &Metrics() const { return m_metrics; }

    // The first selected row in list order; invalid when none is selected.
    QModelIndex GetFirstSelected() const;

    // The row whose link is under the mouse. A persistent index, so it lets go when its row goes.
    QModelIndex HotLinkNode() const { return m_hotLinkNode; }
    // The mouse in viewport coordinates, while it is over the list.
    std::optional<QPoint> MousePosition() const { return m_mouse; }
    // Whether the link of the row at index, whose cell is cellRect, is under the mouse; keeps
    // HotLinkNode up to date with the answer. Painting asks this for every row it draws.
    bool UpdateHotLink(const QModelIndex &index, const QRect &cellRect);

    // Set by the mouse-down handling when it has dealt with a press itself.
    bool DoNotHandleMouseDown = false;

    static constexpr int BottomSpace = 10;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void updateGeometries() override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                 const QModelIndex &index) const override;

private:
    void VirtualStringTree1MouseDown(QMouseEvent *event);
    void VirtualStringTree1MouseMove(const QPoint &position);
    void VirtualStringTree1Resize();
    void RepaintRow(const QModelIndex &index);
    int ContentHeight() const;
    void AddBottomSpace();
    void ForgetRowTextsOnChanges();

    NotesListModel *m_model = nullptr;
    NoteRowMetrics m_metrics;
    NoteRowDelegate *m_delegate;
    QList<QMetaObject::Connection> m_modelConnections;
    QPersistentModelIndex m_hotLinkNode;
    QPersistentModelIndex m_hotRow;
    std::optional<QPoint> m_mouse;
    bool m_swallowRelease = false;
    bool m_addingBottomSpace = false;
};
