/*
 * Builds the delete question followed by a bounded preview of the note's lines, closed with an
 * ellipsis line when anything was cut.
 */
#include "browser/DeleteConfirmation.h"

namespace {
const QString DeleteQuestion = QStringLiteral("Are you sure you want to delete this note?");
const QString LeftOut = QStringLiteral("\u2026");

// Steps back one unit if the cut would split a surrogate pair: a length of 5 with a high surrogate
// at index 4 keeps 4 units.
QString CutAt(const QString &line, qsizetype length)
{
    if (length > 0 && length < line.size() && line.at(length).isLowSurrogate() &&
        line.at(length - 1).isHighSurrogate())
        --length;
    return line.left(length);
}
} // namespace

QStringList DeletePreviewOf(const QStringList &noteLines)
{
    QStringList preview;
    qsizetype characters = 0;
    for (const QString &line : noteLines) {
        // The line cap is checked before each further line, so a note of exactly 20 lines gets no
        // ellipsis.
        if (preview.size() == DeletePreviewLines) {
            preview.append(LeftOut);
            return preview;
        }
        const qsizetype room = DeletePreviewCharacters - characters;
        // Counts UTF-16 units without line breaks; when room is 0, the cut start is empty and only
        // the ellipsis is added.
        if (line.size() > room) {
            const QString start = CutAt(line, room);
            if (!start.isEmpty())
                preview.append(start);
            preview.append(LeftOut);
            return preview;
        }
        preview.append(line);
        characters += line.size();
    }
    return preview;
}

QString DeleteConfirmationText(const QStringList &noteLines)
{
    QString text = DeleteQuestion + QStringLiteral("\n\n");
    for (const QString &line : DeletePreviewOf(noteLines))
        text += line + QLatin1Char('\n');
    return text;
}
