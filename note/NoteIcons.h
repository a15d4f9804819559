#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

// The note program's own icons, counted as in the program file: 0 "AYELLOW", 1 "DOC",
// 2 "GREEN", 3 "MAINICON", 4 "RED", 5 "SPEAKER", 6 "X".
constexpr int NoteIconCount = 7;
const QStringList &NoteIconNames();
// The icon at index; a null icon when there is none.
QIcon NoteIcon(int index);
// The program's window icon ("MAINICON").
QIcon MainIcon();
// The set-timer dialog's window icon.
QIcon TimerDialogIcon();

// Where each tool button's picture sits in both icon lists.
constexpr int ImageIndexYellow = 0;
constexpr int ImageIndexClose = 1;
constexpr int ImageIndexRed = 3;
constexpr int ImageIndexAlert = 4;
constexpr int ImageIndexCustom = 5;
constexpr int ImageIndexGreen = 6;

// A list of icons that are drawn over one background colour.
class NoteImageList
{
public:
    void clear();
    void add(const QString &name, const QIcon &icon);
    int count() const { return int(entries.size()); }
    // The resource name of the entry; empty when there is none.
    QString name(int index) const;

    void setBackgroundColor(const QColor &color) { background = color; }
    QColor backgroundColor() const { return background; }

    // The entry drawn over the background, extent pixels square; a null pixmap when there is none.
    QPixmap image(int index, int extent) const;

private:
    struct Entry
    {
        QString name;
        QIcon icon;
    };
    QList<Entry> entries;
    QColor background = Qt::white;
};

// The tool bars' two icon lists: the normal images, and the hot ones shown under the mouse.
struct NoteIconLists
{
    NoteImageList ImageListIcons;
    NoteImageList ImageListIconsHot;

    // The icon for a tool button: the normal image, and the hot one for the active (hovered)
    // mode. Null when the lists have no such entry.
    QIcon buttonIcon(int imageIndex) const;
};

// Rebuilds both lists for a note whose text box has memoColor: the normal images on the memo
// colour, the hot ones on the button face. A desktop theme always counts as active here.
void FillIconLists(NoteIconLists &lists, const QColor &memoColor);

// Whether FillIconLists(lists, memoColor) would give the lists they hold already: every icon is
// there, on the same colours.
bool IconListsFilledFor(const NoteIconLists &lists, const QColor &memoColor);
