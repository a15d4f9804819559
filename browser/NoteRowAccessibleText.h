#pragma once

#include "browser/NoteItem.h"

#include <QLocale>
#include <QString>

// What screen readers say for a row of the notes list, which draws its rows itself.
//
// Name: the row's date line and the note's first line, as a sighted user first reads the card.
// Description: the note's whole text, one line per line. The "[show all]" and "[hide]" links only
// fold the painted card; the description always holds every line, so nothing is behind a link.
QString NoteRowAccessibleName(const TNoteItem &item, const QLocale &locale = QLocale::system());
QString NoteRowAccessibleDescription(const TNoteItem &item);
