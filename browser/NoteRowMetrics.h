#pragma once

#include "browser/NoteItem.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPaintDevice;

// Sizes and places within one row of the notes list. TH is the height of the date line's font
// and LH the pitch of the text lines, both measured with a probe of tall letters in whatever font
// fontconfig gives for the design's Tahoma.
class NoteRowMetrics
{
public:
    explicit NoteRowMetrics(QPaintDevice *device = nullptr);

    static QFont DateFont();
    static QFont TextFont();
    static const QString ShowAllLink;
    static const QString HideLink;
    static constexpr int TextLeft = 16;
    static constexpr int DateLeft = 4;
    static constexpr int DateTop = 2;
    static constexpr int FoldedLines = 4;
    // An expanded row stops after this many lines, with a last line "…": painting and laying out
    // a file of millions of short lines must not hold up the list.
    static constexpr int MaxShownLines = 10000;
    static const QString LeftOutLine;

    int TH() const { return m_th; }
    int LH() const { return m_lh; }

    int RowHeight(const TNoteItem &item) const;
    // The text lines the row paints, the closing "…" of a cut row included.
    static int ShownLineCount(const TNoteItem &item);

    // Top of text line i within the row: the first four sit 4 pixels lower than the rest.
    int LineTop(int line) const;
    // "[show all]", "[hide]" or empty.
    static QString LinkText(const TNoteItem &item);
    // Where the link of the row is when the row's cell is cellRect; empty when it has none.
    QRect LinkRect(const TNoteItem &item, const QRect &cellRect) const;
    // The link as a row cellWidth wide shows it, cut with FitText.
    QString FittedLink(const QString &link, int cellWidth) const { return FitLink(link, cellWidth).text; }

private:
    struct LinkFit
    {
        int cellWidth = -1;
        QString text;
        QSize size;
    };
    // Every row has one of the same two links: they are measured once per width, not per row.
    const LinkFit &FitLink(const QString &link, int cellWidth) const;

    QPaintDevice *m_device;
    int m_th = 0;
    int m_lh = 0;
    mutable LinkFit m_showAllFit;
    mutable LinkFit m_hideFit;
};
