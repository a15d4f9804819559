#pragma once

// Shared set-up for the note window tests: clean settings and notes folders, message boxes off.
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "note/AgeSlider.h"
#include "note/CountdownLabel.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace note_test {

using namespace pindra;

inline const QString configuration = QStringLiteral("Configuration");

// The offscreen platform used by the tests cannot make windows translucent and says so at every
// alpha change; the note keeps its own alpha value, which is what the tests look at.
inline void IgnoreOpacityWarnings()
{
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message != QLatin1String("This plugin does not support setting window opacity"))
                previous(type, context, message);
        });
}

inline void ResetFolders()
{
    QFile::remove(GetSettingsFileName());
    QFile::remove(GetSharedSettingsFileName());
    QDir(GetNotesFolder()).removeRecursively();
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    IgnoreOpacityWarnings();
}

// The note program's own settings (the test program's name stands in for "Pindra").
inline void SetNoteSetting(const QString &key, int value)
{
    IniFile(GetSettingsFileName()).WriteInteger(configuration, key, value);
}

inline void SetSharedSetting(const QString &section, const QString &key, const QString &value)
{
    IniFile(GetSharedSettingsFileName()).WriteString(section, key, value);
}

// One of the note window's components, found by its name.
template <typename T> T *Part(const QObject *owner, const QString &name)
{
    T *part = owner->findChild<T *>(name);
    if (!part)
        qFatal("The note has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return part;
}

// A note whose timers stand still, so the test drives every tick itself. It runs in a process of
// its own unless it is given one.
struct DrivenNote
{
    explicit DrivenNote(const QString &argument = {}) : DrivenNote(nullptr, argument) {}
    explicit DrivenNote(NoteProcess &process, const QString &argument = {}) : DrivenNote(&process, argument)
    {}
    // A null process: one of its own.
    DrivenNote(NoteProcess *given, const QString &argument)
        : ownProcess(given ? nullptr : std::make_unique<NoteProcess>()),
          process(given ? *given : *ownProcess), form(std::make_unique<TFormNote>(process, argument)),
          exits(form.get(), &TFormNote::exitRequested)
    {
        part<QTimer>("Timer1s")->stop();
        part<QTimer>("Timer10ms")->stop();
    }

    TFormNote *operator->() const { return form.get(); }

    template <typename T> T *part(const QString &name) const { return Part<T>(form.get(), name); }
    QPlainTextEdit *memo() const { return part<QPlainTextEdit>(QStringLiteral("Memo")); }
    AgeSlider *slider() const { return part<AgeSlider>(QStringLiteral("TrackBarAlpha")); }
    CountdownLabel *label() const { return part<CountdownLabel>(QStringLiteral("LabelRemaningTime")); }
    QToolButton *button(const QString &name) const { return part<QToolButton>(name); }
    const NoteState &state() const { return form->State(); }
    // The user moves the age slider to position.
    void drag(int position) const { slider()->control()->setValue(position); }

    void tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            form->Timer1sTimer();
    }

private:
    std::unique_ptr<NoteProcess> ownProcess;

public:
    NoteProcess &process;
    std::unique_ptr<TFormNote> form;
    QSignalSpy exits;
};

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace note_test
