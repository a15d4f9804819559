#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace pindra {

// Decodes a note text file: byte-order mark EF BB BF → UTF-8, FF FE → UTF-16 LE, FE FF → UTF-16 BE;
// without a mark: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
// Every line break (CR LF, lone CR, lone LF) becomes "\n" (the trailing break, if any, is kept).
QString DecodeNoteText(const QByteArray &bytes);

// The decoded text of a file, one whole version of it even while another program saves it; nullopt
// (and *error set) when it is missing, unreadable, not a regular file or too large to be a note. A
// save that a dead program left unfinished is finished first, where that may be done
// (NoteFileReader.h, InterruptedSave.h).
std::optional<QString> LoadTextFile(const QString &path, QString *error = nullptr);

// The file's lines, without an empty last entry for a final line break; empty when unreadable.
QStringList LoadTextFileLines(const QString &path);

// FF FE and the text in UTF-16 LE with every line break as CR LF; nothing is added at the end.
QByteArray EncodeNoteText(const QString &text);

// Writes the encoded text into the file in place, so the file keeps its identity (and birth time);
// creates it when missing. Whenever the program dies, the file keeps its old text or gets the whole
// new one (InPlaceSave.h). On failure returns false, sets *error to
// "Cannot create file \"<path>\". <reason>" and leaves the earlier content as it was.
bool SaveTextFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace pindra
