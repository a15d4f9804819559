// The note's text and parameters files.
#include "common/system/Clock.h"
#include "common/settings/ColorRef.h"
#include "common/settings/IniFile.h"
#include "common/paths/Paths.h"
#include "common/text/TextFile.h"
#include "common/gui/ErrorReport.h"
#include "note/FormNote.h"
#include "note/NoteFileNames.h"
#include "note/NoteText.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <stdexcept>

using namespace pindra;

namespace {

class NoteSaveError : public std::runtime_error
{
public:
    explicit NoteSaveError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace

void TFormNote::MemoKeyUp()
{
    RunReportingErrors(this, [this] {
        const QString text = NoteTextOf(Memo->document());
        if (IsBlankNoteText(text)) {
            QFile::remove(NoteFileName); // a file that is not there is fine
            return;
        }
        // A failed save leaves the old file as it was; the text stays in the window and the next
        // key release tries again.
        QString error;
        if (!SaveTextFile(NoteFileName, text, &error))
            throw NoteSaveError(error);
        if (!QFileInfo::exists(NoteParametersFileName(NoteFileName)))
            SaveNoteParams(NoteFileName);
    });
}

void TFormNote::SaveNoteParams(const QString &textFileName)
{
    if (textFileName.isEmpty())
        return;
    IniFile ini(NoteParametersFileName(textFileName));
    ini.WriteInteger(QStringLiteral("Parameters"), QStringLiteral("Color"),
                     int(ColorRefFromColor(MemoColor())));
}

void TFormNote::ClaimNewNoteFileName()
{
    noteFileClaim_ = NoteFileClaim::Claim(GetNotesFolder(), Clock::currentDateTime(), NoteClaimFolder());
    NoteFileName = noteFileClaim_.textFileName();
}

void TFormNote::OpenNoteFile(const QString &fileName)
{
    // A file that cannot be read leaves a new, empty note under its own name, without a message.
    const std::optional<QString> text = LoadTextFile(fileName);
    if (!text)
        return;
    Memo->setPlainText(*text);
    NoteFileName = fileName;
    noteFileClaim_.release();
}
