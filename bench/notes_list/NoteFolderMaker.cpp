/*
 * Writes count notes into folder, each a text file of random lines plus a parameters file, and
 * returns the text paths and how many got the search word. Random choices come from a fixed-seed
 * generator.
 */
#include "bench/notes_list/NoteFolderMaker.h"

#include "common/text/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

namespace {
const QStringList Words = {
    QStringLiteral("call"),        QStringLiteral("Anna"),     QStringLiteral("about"),
    QStringLiteral("the"),         QStringLiteral("meeting"),  QStringLiteral("buy"),
    QStringLiteral("milk"),        QStringLiteral("and"),      QStringLiteral("bread"),
    QStringLiteral("server"),      QStringLiteral("room"),     QStringLiteral("ticket"),
    QStringLiteral("Überweisung"), QStringLiteral("tomorrow"), QStringLiteral("at"),
    QStringLiteral("10:30"),       QStringLiteral("remember"), QStringLiteral("password"),
    QStringLiteral("release"),     QStringLiteral("notes")};

QString Line(QRandomGenerator &random)
{
    QStringList words;
    // bounded(2, 7) excludes its upper bound, so a line has 2 to 6 words.
    for (int i = 0, count = random.bounded(2, 7); i < count; ++i)
        words.append(Words.at(random.bounded(Words.size())));
    return words.join(QLatin1Char(' '));
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. The result is not checked by
    // MakeNoteFolder.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

MadeNotes MakeNoteFolder(const QString &folder, int count, const QString &searchWord)
{
    // With this fixed seed, the same count gives the same notes on every run.
    QRandomGenerator random(20261213);
    MadeNotes made;
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        QStringList lines;
        // 1 to 12 lines per note.
        for (int line = 0, total = random.bounded(1, 13); line < total; ++line)
            lines.append(Line(random));
        // A 1-in-100 draw. The word gets its first letter raised to upper case and is appended to
        // one random line.
        if (random.bounded(100) == 0) {
            QString word = searchWord;
            word[0] = word.at(0).toUpper();
            lines[random.bounded(lines.size())] += QLatin1Char(' ') + word;
            ++made.withSearchWord;
        }
        // Names step 97 seconds from the start, so they stay distinct and sort by index. For
        // example, note 2 is 2026.01.01 08-03-14.
        const QString name = start.addSecs(qint64(i) * 97).toString(QStringLiteral("yyyy.MM.dd HH-mm-ss"));
        const QString text = folder + name + QStringLiteral(".txt");
        WriteFile(text, pindra::EncodeNoteText(lines.join(QLatin1Char('\n'))));
        // Color is drawn from 0 to 0xFFFFFF and NoteType from 1 to 4, both written in decimal with
        // CR LF breaks.
        const QByteArray params = QStringLiteral("[Parameters]\r\nColor=%1\r\nNoteType=%2\r\n")
                                      .arg(random.bounded(0x1000000))
                                      .arg(random.bounded(1, 5))
                                      .toUtf8();
        WriteFile(folder + name + QStringLiteral(".npm"), params);
        made.textFiles.append(text);
    }
    return made;
}
