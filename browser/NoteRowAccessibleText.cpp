/*
 * Builds a row's screen-reader name and description from its date and note text.
 */
#include "browser/NoteRowAccessibleText.h"

#include "browser/NoteDateText.h"

QString NoteRowAccessibleName(const TNoteItem &item, const QLocale &locale)
{
    const QString date = NoteDateText(item.DateTime, locale);
    const QString first = item.Note.FirstLine();
    // A blank first line leaves the date alone, with no trailing comma.
    if (first.trimmed().isEmpty())
        return date;
    return date + QStringLiteral(", ") + first;
}

QString NoteRowAccessibleDescription(const TNoteItem &item)
{
    return item.Note.Text();
}
