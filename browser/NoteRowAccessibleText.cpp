#include "browser/NoteRowAccessibleText.h"

#include "browser/NoteDateText.h"

QString NoteRowAccessibleName(const TNoteItem &item, const QLocale &locale)
{
    const QString date = NoteDateText(item.DateTime, locale);
    if (item.Note.isEmpty() || item.Note.first().trimmed().isEmpty())
        return date;
    return date + QStringLiteral(", ") + item.Note.first();
}

QString NoteRowAccessibleDescription(const TNoteItem &item)
{
    return item.Note.join(QLatin1Char('\n'));
}
