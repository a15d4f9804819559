// The note's text and parameters files.
#include "common/gui/ErrorReport.h"
#include "common/paths/Paths.h"
#include "common/settings/ColorRef.h"
#include "common/settings/NoteParametersFile.h"
#include "common/system/Clock.h"
#include "common/system/LastExitAction.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"
#include "note/FormNote.h"
#include "note/NoteFileNames.h"
#include "note/NoteText.h"
#include "note/TextSaveTimer.h"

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

void TFormNote::MemoChanged()
{
    textSaveTimer_->textChanged();
    if (!exitActionSet_ && !Memo->document()->isEmpty()) {
        exitActionSet_ = true;
        // The save's settling thread must outlive the action, so it is started first.
        StartSaveSettling();
        SetLastExitAction([this] { SaveTextBeforeEnd(); });
    }
}

void TFormNote::SaveTextBeforeEnd()
{
    // A pending change, or a held key whose release never came: the save writes only a change.
    MemoKeyUp();
}

void TFormNote::MemoKeyUp()
{
    textSaveTimer_->saved();
    const QString text = NoteTextOf(Memo->document());
    // A key that edits nothing (an arrow, a modifier) leaves the file alone: a reopened file keeps
    // its bytes, whatever its encoding, until the user changes its text.
    if (text == textOnDisk_)
        return;
    // Shown at the first failure only: a box at every key release would make the note unusable
    // while, say, the disk is full.
    RunReportingErrors(this, textSaveFailure_, [&] {
        if (IsBlankNoteText(text)) {
            // A file that is not there is fine; one that stays is tried again at the next key.
            if (QFile::remove(noteFileName_) || !QFileInfo::exists(noteFileName_))
                textOnDisk_ = text;
            return;
        }
        // A failed save leaves the old file as it was; the text stays in the window and the next
        // key release tries again.
        QString error;
        if (!SaveTextFile(noteFileName_, text, &error))
            throw NoteSaveError(error);
        textOnDisk_ = text;
        if (!QFileInfo::exists(NoteParametersFileName(noteFileName_)))
            SaveNoteParams(noteFileName_);
    });
}

void TFormNote::SaveNoteParams(const QString &textFileName)
{
    if (textFileName.isEmpty())
        return;
    IniFile file(NoteParametersFileName(textFileName));
    NoteParameters{.color = ColorRefFromColor(MemoColor())}.Save(file);
}

void TFormNote::ClaimNewNoteFileName()
{
    noteFileClaim_ = NoteFileClaim::Claim(GetNotesFolder(), Clock::currentDateTime(), NoteClaimFolder());
    noteFileName_ = noteFileClaim_.textFileName();
}

void TFormNote::OpenNoteFile(const QString &fileName)
{
    // A file that cannot be read leaves a new, empty note under its own name, without a message.
    const std::optional<QString> text = LoadTextFile(fileName);
    if (!text)
        return;
    Memo->setPlainText(*text);
    // As the text box holds it, which is what the next key release compares.
    textOnDisk_ = NoteTextOf(Memo->document());
    noteFileName_ = fileName;
    noteFileClaim_.release();
}
