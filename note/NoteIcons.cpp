#include "note/NoteIcons.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <iterator>

// Resources of a static library are only linked in when something refers to them.
static void initNoteIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(NoteIcons);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// The order in which the lists take the icons from the program file.
constexpr int listOrder[] = {0, 6, 3, 4, 5, 1, 2};
constexpr int buttonExtents[] = {16, 32};

// Reads a PNG with Qt's own reader. Told only the format, QImageReader first loads every image
// format plugin installed to ask each whether it reads PNG, which cost a note milliseconds of its
// start-up for pictures none of them reads.
QPixmap ReadPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// What QIcon(path) holds, without its plugin look-ups: the picture, and on a scaled screen also the
// "@2x" one; nothing when the resource is no picture.
QIcon iconFromResource(const QString &name)
{
    initNoteIconResources();
    const QPixmap picture = ReadPng(QStringLiteral(":/note/icons/%1.png").arg(name));
    if (picture.isNull())
        return {};
    QIcon icon;
    icon.addPixmap(picture);
    if (qApp->devicePixelRatio() > 1) {
        const QPixmap large = ReadPng(QStringLiteral(":/note/icons/%1@2x.png").arg(name));
        if (!large.isNull())
            icon.addPixmap(large);
    }
    return icon;
}

} // namespace

const QStringList &NoteIconNames()
{
    static const QStringList names = {QStringLiteral("AYELLOW"), QStringLiteral("DOC"),
                                      QStringLiteral("GREEN"),   QStringLiteral("MAINICON"),
                                      QStringLiteral("RED"),     QStringLiteral("SPEAKER"),
                                      QStringLiteral("X")};
    return names;
}

QIcon NoteIcon(int index)
{
    if (index < 0 || index >= NoteIconCount)
        return {};
    return iconFromResource(NoteIconNames().at(index));
}

QIcon MainIcon()
{
    return NoteIcon(3);
}

QIcon TimerDialogIcon()
{
    return iconFromResource(QStringLiteral("TIMER"));
}

void NoteImageList::clear()
{
    entries.clear();
}

void NoteImageList::add(const QString &name, const QIcon &icon)
{
    entries.append({name, icon});
}

QString NoteImageList::name(int index) const
{
    return index >= 0 && index < count() ? entries.at(index).name : QString();
}

QPixmap NoteImageList::image(int index, int extent) const
{
    if (index < 0 || index >= count() || extent <= 0)
        return {};
    QPixmap pixmap(extent, extent);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    entries.at(index).icon.paint(&painter, QRect(0, 0, extent, extent));
    return pixmap;
}

QIcon NoteIconLists::buttonIcon(int imageIndex) const
{
    if (imageIndex < 0 || imageIndex >= ImageListIcons.count() || imageIndex >= ImageListIconsHot.count())
        return {};
    QIcon icon;
    for (int extent : buttonExtents) {
        // Pressed or not, a button shows the same pictures: each is painted once and shared.
        const QPixmap normal = ImageListIcons.image(imageIndex, extent);
        const QPixmap hot = ImageListIconsHot.image(imageIndex, extent);
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            icon.addPixmap(normal, QIcon::Normal, state);
            icon.addPixmap(hot, QIcon::Active, state);
        }
    }
    return icon;
}

namespace {
QColor HotBackgroundColor()
{
    return QApplication::palette().color(QPalette::Button);
}
} // namespace

bool IconListsFilledFor(const NoteIconLists &lists, const QColor &memoColor)
{
    constexpr int listed = int(std::size(listOrder));
    return lists.ImageListIcons.count() == listed && lists.ImageListIconsHot.count() == listed &&
           lists.ImageListIcons.backgroundColor() == memoColor &&
           lists.ImageListIconsHot.backgroundColor() == HotBackgroundColor();
}

void FillIconLists(NoteIconLists &lists, const QColor &memoColor)
{
    lists.ImageListIcons.clear();
    lists.ImageListIconsHot.clear();
    lists.ImageListIcons.setBackgroundColor(memoColor);
    lists.ImageListIconsHot.setBackgroundColor(HotBackgroundColor());
    for (int index : listOrder) {
        const QIcon icon = NoteIcon(index);
        if (icon.isNull())
            return; // the icons added so far stay
        const QString &name = NoteIconNames().at(index);
        lists.ImageListIcons.add(name, icon);
        lists.ImageListIconsHot.add(name, icon);
    }
}
