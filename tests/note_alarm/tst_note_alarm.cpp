// A note in alarm mode: its sound once its time is up, the audio output it plays through, the
// countdown keeping to the clock, and the set-timer dialog opened from the note. The countdown is
// driven by hand at a mock clock; beeps are counted, not heard.
#include "common/audio/SoundFileOpener.h"
#include "common/gui/Beep.h"
#include "note/FormTimer.h"
#include "note/NoteAlarm.h"
#include "note/NoteFileNames.h"
#include "note/SpinEdit.h"
#include "tests/mock/MockClock.h"
#include "tests/note/NoteFixture.h"
#include "tests/support/HeldSoundOpens.h"
#include "tests/support/WavFixture.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

using namespace pindra;

using namespace note_test;

namespace {

const QDateTime startTime(QDate(2024, 5, 14), QTime(10, 0, 25));

void SetAlertFile(const QString &path)
{
    SetSharedSetting(configuration, QStringLiteral("AlertFile"), path);
}

QStringList ShownWarnings()
{
    QStringList texts;
    for (const MessageBox::Shown &shown : MessageBox::shownInTestMode()) {
        if (shown.icon == QMessageBox::Warning)
            texts << shown.text;
    }
    return texts;
}

// Qt Test cannot wait on a QTRY macro for longer than this without making a slow machine fail.
constexpr int soundEndTimeoutMs = 10000;

// Counts the default beeps while it lives.
class BeepCounter
{
public:
    BeepCounter() : seam_(BeepSeam(), [this] { ++beeps; }) {}
    int beeps = 0;

private:
    ScopedSeam<void()> seam_;
};

} // namespace

// A note at a clock that stands still until the test moves it.
class AlarmNote
{
public:
    AlarmNote() : AlarmNote(nullptr) {}
    explicit AlarmNote(NoteProcess &process) : AlarmNote(&process) {}

    // The countdown's tick after seconds have passed on the clock.
    void tickAfter(qint64 seconds)
    {
        clock.advanceSecs(seconds);
        note->Timer1sTimer();
    }

    // The same, then until a sound file the tick began to open has come back from its thread.
    [[nodiscard]] bool tickAfterAndSettle(qint64 seconds)
    {
        tickAfter(seconds);
        return settled();
    }
    [[nodiscard]] bool settled()
    {
        return QTest::qWaitFor([this] { return !audio().OpeningSound(); }, soundEndTimeoutMs);
    }

    // Alarm mode on with the mouse, then the slider to the end of the note's time.
    void soundAtTheEnd()
    {
        note.button("ToolButtonAlert")->click();
        note.drag(AgeSliderEnd);
    }

    const NoteAlarm &audio() const { return note.process.alarm; }
    int beeps() const { return beepCounter.beeps; }

    MockClock clock;
    BeepCounter beepCounter;
    DrivenNote note;

private:
    explicit AlarmNote(NoteProcess *process) : clock(startTime), note(process, QString()) {}
};

class TestNoteAlarm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void beepsEverySecondWithoutUsableSound_data();
    void beepsEverySecondWithoutUsableSound();
    void shortSoundRepeatsEverySecond();
    void longSoundIsNotRestartedWhilePlaying();
    void alertFileIsReadAtEverySecond();
    void alarmOffLetsTheSoundEndAndStartsNoMore();
    void soundingNoteStaysAtItsEndAndKeepsItsLook();
    void noteEndStopsTheSound();
    void brokenFileIsOpenedOnceThenBeeps();
    void changedFileIsTriedAgain_data();
    void changedFileIsTriedAgain();
    void ticksRunWhileTheFileIsOpened();
    void soundOpenedAfterAlarmOffStaysSilent();
    void noteEndDoesNotWaitForTheFile();

    void versionCheck_data();
    void versionCheck();
    void wrongVersionBeepsInsteadOfOpeningAudio();
    void failedOutputIsReportedOnceThenBeeps();

    void countdownKeepsToTheClock_data();
    void countdownKeepsToTheClock();
    void wallClockStepsDoNotCount_data();
    void wallClockStepsDoNotCount();
    void sparseTicksStillEndTheNoteOnTime();

    void setTimerRunsOutAtTheClockTime();
    void setTimerDialogGoesWithItsNote();

private:
    QTemporaryDir folder;
    QString shortSound;
    QString longSound;
};

void TestNoteAlarm::initTestCase()
{
    QVERIFY(folder.isValid());
    shortSound = folder.filePath(QStringLiteral("short.wav"));
    longSound = folder.filePath(QStringLiteral("long.wav"));
    QVERIFY(WavFixture::writeToneWav(shortSound, 0.2));
    QVERIFY(WavFixture::writeToneWav(longSound, 30));
}

void TestNoteAlarm::init()
{
    ResetFolders();
}

void TestNoteAlarm::cleanup()
{
    NoteAlarm().CloseAudio(); // whatever a test left open
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("SDL_DISKAUDIOFILE");
}

void TestNoteAlarm::beepsEverySecondWithoutUsableSound_data()
{
    QTest::addColumn<std::optional<QString>>("alertFile");
    QTest::addColumn<bool>("opensAudio");
    QTest::newRow("no AlertFile") << std::optional<QString>() << false;
    QTest::newRow("empty AlertFile") << std::optional<QString>(QString()) << false;
    QTest::newRow("missing file") << std::optional<QString>(QStringLiteral("/nonexistent/alarm.wav"))
                                  << false;
    QTest::newRow("a folder") << std::optional<QString>(QDir::tempPath()) << false;
    // A file is there, so the output opens; the stream cannot be made, and the beep stands in.
    QTest::newRow("not a sound") << std::optional<QString>(QStringLiteral("garbage.wav")) << true;
}

void TestNoteAlarm::beepsEverySecondWithoutUsableSound()
{
    QFETCH(std::optional<QString>, alertFile);
    QFETCH(bool, opensAudio);
    if (alertFile == QStringLiteral("garbage.wav")) {
        alertFile = folder.filePath(*alertFile);
        QVERIFY(WavFixture::writeBytes(*alertFile, "this is not a sound file at all"));
    }
    if (alertFile)
        SetAlertFile(*alertFile);

    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QCOMPARE(alarm.beeps(), 0); // the slider reaching its end is not an alarm second
    for (int second = 1; second <= 4; ++second) {
        QVERIFY(alarm.tickAfterAndSettle(1));
        QCOMPARE(alarm.beeps(), second);
    }
    QCOMPARE(alarm.audio().AudioReady(), opensAudio);
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QCOMPARE(alarm.note.exits.count(), 0);
}

// Every playback is heard once: a tick while the sound plays leaves it alone, the first tick after
// its end starts it again.
void TestNoteAlarm::shortSoundRepeatsEverySecond()
{
    const QString output = folder.filePath(QStringLiteral("short-output.raw"));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    SetAlertFile(shortSound);
    {
        AlarmNote alarm;
        alarm.soundAtTheEnd();
        QList<HSTREAM> streams;
        for (int second = 0; second < 3; ++second) {
            QVERIFY(alarm.tickAfterAndSettle(1));
            const HSTREAM playing = alarm.audio().AlarmStream();
            QVERIFY(playing != 0);
            QVERIFY(!streams.contains(playing));
            streams << playing;
            QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
            alarm.tickAfter(0); // still playing: left alone
            QCOMPARE(alarm.audio().AlarmStream(), playing);
            QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(playing), BASS_ACTIVE_STOPPED, soundEndTimeoutMs);
            QTest::qWait(100); // a pause the mixer fills with silence
        }
        QVERIFY(alarm.audio().AudioReady());
        QCOMPARE(alarm.beeps(), 0);
    } // the note's end closes the output, which flushes it to the file

    QFile played(output);
    QVERIFY(played.open(QIODevice::ReadOnly));
    // One mixer buffer of silence (1024 stereo frames) separates two playbacks; the tone itself
    // never has more than a few zero samples in a row.
    QCOMPARE(WavFixture::countSoundBursts(played.readAll(), 2048), 3);
}

void TestNoteAlarm::longSoundIsNotRestartedWhilePlaying()
{
    SetAlertFile(longSound);
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QVERIFY(alarm.tickAfterAndSettle(1));
    const HSTREAM playing = alarm.audio().AlarmStream();
    QVERIFY(playing != 0);
    for (int second = 0; second < 3; ++second) {
        QTest::qWait(50);
        alarm.tickAfter(1);
        QCOMPARE(alarm.audio().AlarmStream(), playing);
        QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    }
    QCOMPARE(alarm.beeps(), 0);
}

// A sound chosen in the settings window while the alarm runs is used from the next second on.
void TestNoteAlarm::alertFileIsReadAtEverySecond()
{
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    alarm.tickAfter(1);
    QCOMPARE(alarm.beeps(), 1);
    SetAlertFile(longSound);
    QVERIFY(alarm.tickAfterAndSettle(1));
    QCOMPARE(alarm.beeps(), 1);
    QCOMPARE(BASS_ChannelIsActive(alarm.audio().AlarmStream()), BASS_ACTIVE_PLAYING);
    SetAlertFile(QString()); // and taken away again
    alarm.tickAfter(1);
    QCOMPARE(alarm.beeps(), 2);
}

void TestNoteAlarm::alarmOffLetsTheSoundEndAndStartsNoMore()
{
    QVERIFY(WavFixture::writeToneWav(folder.filePath(QStringLiteral("half.wav")), 0.5));
    SetAlertFile(folder.filePath(QStringLiteral("half.wav")));
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QVERIFY(alarm.tickAfterAndSettle(1));
    const HSTREAM playing = alarm.audio().AlarmStream();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);

    alarm.note.button("ToolButtonAlert")->click();
    QVERIFY(!alarm.note.button("ToolButtonAlert")->isChecked());
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING); // not cut short
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(playing), BASS_ACTIVE_STOPPED, soundEndTimeoutMs);
    for (int second = 0; second < 3; ++second)
        alarm.tickAfter(1);
    QCOMPARE(alarm.audio().AlarmStream(), playing);
    QCOMPARE(BASS_ChannelIsActive(alarm.audio().AlarmStream()), BASS_ACTIVE_STOPPED);
    QCOMPARE(alarm.beeps(), 0);
    // Silent now, but the note stays until it is trashed or its slider is moved.
    QCOMPARE(alarm.note.exits.count(), 0);
    QCOMPARE(alarm.note.state().position(), AgeSliderEnd);
}

void TestNoteAlarm::soundingNoteStaysAtItsEndAndKeepsItsLook()
{
    AlarmNote alarm;
    DrivenNote &note = alarm.note;
    note.drag(5400);
    QCOMPARE(note.state().alpha(), 128);
    note.button("ToolButtonAlert")->click();

    alarm.tickAfter(5390);
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.beeps(), 1);
    for (int second = 0; second < 3; ++second)
        alarm.tickAfter(1);
    note->Timer10msTimer();
    QCOMPARE(note.label()->text(), QStringLiteral("00:00:00"));
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(note.state().alpha(), 128);
    QCOMPARE(alarm.beeps(), 4);
    QCOMPARE(alarm.note.exits.count(), 0);
}

// Trashing a sounding note stops the sound with the note's end.
void TestNoteAlarm::noteEndStopsTheSound()
{
    SetAlertFile(longSound);
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QVERIFY(alarm.tickAfterAndSettle(1));
    const HSTREAM playing = alarm.audio().AlarmStream();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    alarm.note->ButtonCloseClick();
    alarm.note->Timer10msTimer();
    QCOMPARE(alarm.note.exits.count(), 1);
    alarm.note.form.reset();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_STOPPED);
}

// A file the library cannot make a stream of is opened at the first alarm second only; from then
// on the beep stands in at once, every second.
void TestNoteAlarm::brokenFileIsOpenedOnceThenBeeps()
{
    const QString broken = folder.filePath(QStringLiteral("broken.wav"));
    QVERIFY(WavFixture::writeBytes(broken, QByteArray(4096, 'x')));
    SetAlertFile(broken);
    HeldSoundOpens opens;
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    for (int second = 1; second <= 5; ++second) {
        QVERIFY(alarm.tickAfterAndSettle(1));
        QCOMPARE(alarm.beeps(), second);
        QCOMPARE(opens.opens(), 1);
        QVERIFY(!alarm.audio().OpeningSound());
    }
    QCOMPARE(alarm.audio().AlarmStream(), HSTREAM(0));
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

void TestNoteAlarm::changedFileIsTriedAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("plays");
    QTest::newRow("grown, still no sound") << "grown" << false;
    QTest::newRow("replaced by a sound") << "sound" << true;
    QTest::newRow("another file chosen") << "other" << true;
}

void TestNoteAlarm::changedFileIsTriedAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, plays);
    const QString broken = folder.filePath(QStringLiteral("changing.wav"));
    QVERIFY(WavFixture::writeBytes(broken, QByteArray(4096, 'x')));
    SetAlertFile(broken);
    HeldSoundOpens opens;
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QVERIFY(alarm.tickAfterAndSettle(1));
    QVERIFY(alarm.tickAfterAndSettle(1));
    QCOMPARE(opens.opens(), 1);
    QCOMPARE(alarm.beeps(), 2);

    if (change == QLatin1String("grown"))
        QVERIFY(WavFixture::writeBytes(broken, QByteArray(8192, 'x')));
    else if (change == QLatin1String("sound"))
        QVERIFY(WavFixture::writeToneWav(broken, 30));
    else
        SetAlertFile(longSound);
    QVERIFY(alarm.tickAfterAndSettle(1));
    QCOMPARE(opens.opens(), 2);
    QCOMPARE(alarm.beeps(), plays ? 2 : 3);
    QCOMPARE(BASS_ChannelIsActive(alarm.audio().AlarmStream()),
             plays ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED);
    if (change == QLatin1String("other")) {
        // Chosen again unchanged, the broken file is still known as broken.
        SetAlertFile(broken);
        BASS_ChannelStop(alarm.audio().AlarmStream());
        QVERIFY(alarm.tickAfterAndSettle(1));
        QCOMPARE(opens.opens(), 2);
        QCOMPARE(alarm.beeps(), 3);
    }
}

// The file is opened off the UI thread: while its open is held, the countdown's ticks run on and
// start no second open; the sound (or here the beep) comes when the open is let go.
void TestNoteAlarm::ticksRunWhileTheFileIsOpened()
{
    const QString broken = folder.filePath(QStringLiteral("slow.wav"));
    QVERIFY(WavFixture::writeBytes(broken, QByteArray(4096, 'x')));
    SetAlertFile(broken);
    HeldSoundOpens opens(true);
    AlarmNote alarm;
    alarm.note.drag(AgeSliderEnd + 3);
    alarm.note.button("ToolButtonAlert")->click();
    alarm.tickAfter(3);
    QCOMPARE(alarm.note.state().position(), AgeSliderEnd);
    QVERIFY(opens.waitUntilHolding());
    for (int second = 0; second < 3; ++second) {
        alarm.tickAfter(1);
        QVERIFY(alarm.audio().OpeningSound());
    }
    QCOMPARE(opens.opens(), 1);
    QCOMPARE(alarm.beeps(), 0);

    opens.release();
    QVERIFY(alarm.settled());
    QCOMPARE(alarm.beeps(), 1);
    QVERIFY(alarm.tickAfterAndSettle(1));
    QCOMPARE(alarm.beeps(), 2);
    QCOMPARE(opens.opens(), 1);
}

void TestNoteAlarm::soundOpenedAfterAlarmOffStaysSilent()
{
    SetAlertFile(longSound);
    HeldSoundOpens opens(true);
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    alarm.tickAfter(1);
    QVERIFY(opens.waitUntilHolding());
    alarm.note.button("ToolButtonAlert")->click(); // alarm mode off while the file is opened
    opens.release();
    QVERIFY(alarm.settled());
    QCOMPARE(alarm.audio().AlarmStream(), HSTREAM(0));
    QCOMPARE(alarm.beeps(), 0);
}

// Trashing a note while its sound file is still being opened ends it at once; the open's thread
// then gives up and ends by itself, and nothing of it reaches the note that is gone.
void TestNoteAlarm::noteEndDoesNotWaitForTheFile()
{
    SetAlertFile(longSound);
    HeldSoundOpens opens(true);
    std::optional<AlarmNote> alarm;
    alarm.emplace();
    alarm->soundAtTheEnd();
    alarm->tickAfter(1);
    QVERIFY(opens.waitUntilHolding());
    alarm->note->ButtonCloseClick();
    alarm->note->Timer10msTimer();
    QCOMPARE(alarm->note.exits.count(), 1);
    alarm.reset(); // the note's end, while the open is still held
    QCOMPARE(SoundFileOpener::runningThreads(), 1);

    opens.release();
    QTRY_COMPARE_WITH_TIMEOUT(SoundFileOpener::runningThreads(), 0, soundEndTimeoutMs);
    QVERIFY(!BASS_Free()); // the note's end closed the output, and nothing opened it again
}

void TestNoteAlarm::versionCheck_data()
{
    QTest::addColumn<DWORD>("version");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("2.4") << DWORD(0x02040000) << true;
    QTest::newRow("2.4 with build number") << DWORD(0x02041105) << true;
    // Our own audio module passes: a note starts without a warning.
    QTest::newRow("the library's own") << BASS_GetVersion() << true;
    QTest::newRow("2.3") << DWORD(0x02030000) << false;
    QTest::newRow("2.5") << DWORD(0x02050000) << false;
    QTest::newRow("nothing") << DWORD(0) << false;
    QTest::newRow("2.4 in the low half") << DWORD(0x00000204) << false;
}

void TestNoteAlarm::versionCheck()
{
    QFETCH(DWORD, version);
    QFETCH(bool, accepted);

    NoteAlarm audio;
    // The check decides, whatever came before.
    audio.CheckAudioVersion(nullptr, accepted ? DWORD(0) : DWORD(0x02040000));
    MessageBox::clearShown();
    audio.CheckAudioVersion(nullptr, version);
    QCOMPARE(audio.AudioUnavailable(), !accepted);
    QCOMPARE(ShownWarnings(), accepted ? QStringList() : QStringList{"Error loading bass.dll version 2.4."});
}

void TestNoteAlarm::wrongVersionBeepsInsteadOfOpeningAudio()
{
    BeepCounter counter;
    NoteAlarm audio;
    audio.CheckAudioVersion(nullptr, 0x02030000);
    MessageBox::clearShown();
    SetAlertFile(shortSound);
    for (int second = 1; second <= 2; ++second) {
        audio.DoAlert(nullptr);
        QCOMPARE(counter.beeps, second);
    }
    QVERIFY(!audio.AudioReady());
    QVERIFY(ShownWarnings().isEmpty());
    QVERIFY(!BASS_Free()); // the output was never opened
    audio.CloseAudio();    // and closing it all the same is harmless
}

void TestNoteAlarm::failedOutputIsReportedOnceThenBeeps()
{
    BeepCounter counter;
    NoteAlarm audio;
    qputenv("SDL_AUDIODRIVER", "pindra-no-such-driver");
    SetAlertFile(shortSound);
    audio.DoAlert(nullptr);
    QCOMPARE(ShownWarnings(), QStringList{"Error initializing bass.dll version 2.4."});
    QVERIFY(audio.AudioUnavailable());
    QVERIFY(!audio.AudioReady());
    QCOMPARE(counter.beeps, 1);

    // No further attempt, even once an output could be opened.
    qputenv("SDL_AUDIODRIVER", "dummy");
    audio.DoAlert(nullptr);
    QCOMPARE(ShownWarnings().size(), 1);
    QCOMPARE(counter.beeps, 2);
    QVERIFY(!audio.AudioReady());
}

void TestNoteAlarm::countdownKeepsToTheClock_data()
{
    QTest::addColumn<QList<int>>("tickGapsMs");
    QTest::addColumn<int>("secondsCounted");

    QTest::newRow("one late tick after a suspend") << QList<int>{1000, 600000} << 601;
    QTest::newRow("on time") << QList<int>{1000, 1000, 1000} << 3;
    QTest::newRow("a tick held up less than two seconds") << QList<int>{1900} << 1;
    QTest::newRow("the rest of a held-up tick counts later") << QList<int>{2500, 500} << 3;
    QTest::newRow("late ticks add up") << QList<int>{1250, 1250, 1250, 1250} << 5;
    QTest::newRow("clock set back") << QList<int>{-3600000, 1000} << 2;
    QTest::newRow("early ticks are not taken back") << QList<int>{0, 0, 0, 2000} << 5;
}

// The slider moves by the whole seconds that passed on the clock, whatever the ticks did.
void TestNoteAlarm::countdownKeepsToTheClock()
{
    QFETCH(QList<int>, tickGapsMs);
    QFETCH(int, secondsCounted);

    AlarmNote alarm;
    DrivenNote &note = alarm.note;
    const int start = note.state().position();
    for (int gap : tickGapsMs) {
        alarm.clock.advanceMSecs(gap);
        note->Timer1sTimer();
        QCOMPARE(note.state().selectionStart(), note.state().position());
    }
    QCOMPARE(start - note.state().position(), secondsCounted);
}

void TestNoteAlarm::wallClockStepsDoNotCount_data()
{
    QTest::addColumn<QList<qint64>>("wallClockStepsMs");
    QTest::newRow("set forward an hour") << QList<qint64>{3600000};
    QTest::newRow("set back an hour") << QList<qint64>{-3600000};
    QTest::newRow("NTP corrections") << QList<qint64>{1500, -800, 2200};
}

// Setting the clock between two ticks neither ends the note early nor holds it up: each tick one
// second later counts one second.
void TestNoteAlarm::wallClockStepsDoNotCount()
{
    QFETCH(QList<qint64>, wallClockStepsMs);

    AlarmNote alarm;
    DrivenNote &note = alarm.note;
    const int start = note.state().position();
    for (qint64 step : wallClockStepsMs) {
        alarm.clock.stepWallClock(step);
        alarm.tickAfter(1);
    }
    QCOMPARE(start - note.state().position(), wallClockStepsMs.size());
    QCOMPARE(alarm.note.exits.count(), 0);
}

void TestNoteAlarm::sparseTicksStillEndTheNoteOnTime()
{
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 3); // an hour: ends at position 10 after 3590 s
    AlarmNote alarm;
    alarm.tickAfter(3000);
    QCOMPARE(alarm.note.state().position(), 600);
    QCOMPARE(alarm.note.exits.count(), 0);
    alarm.tickAfter(600); // past the end: clamped at 10, and the note ends
    QCOMPARE(alarm.note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.note.exits.count(), 1);
    QCOMPARE(alarm.beeps(), 0);
}

// OK at 10:00:25 for 10:30 gives 1800 s; the alarm begins 1790 s later, at 10:30:15, even when
// the countdown's ticks come minutes apart.
void TestNoteAlarm::setTimerRunsOutAtTheClockTime()
{
    AlarmNote alarm;
    DrivenNote &note = alarm.note;
    note.drag(5400);
    QCOMPARE(note.state().alpha(), 128);

    note->SettoTime1Click();
    TFormTimer *FormTimer = alarm.note.process.FormTimer;
    QVERIFY(FormTimer);
    QVERIFY(FormTimer->isVisible());
    QVERIFY(!FormTimer->isModal());
    QCOMPARE(FormTimer->SpinEditHour->shownValue(), 10);
    FormTimer->SpinEditMin->setValue(30);
    FormTimer->ButtonOk->click();
    QVERIFY(!FormTimer->isVisible());

    QCOMPARE(note.state().maximum(), 1800);
    QCOMPARE(note.state().position(), 1800);
    QCOMPARE(note.state().alpha(), 255); // the new lifetime made it opaque before the alarm
    QVERIFY(note.button("ToolButtonAlert")->isChecked());
    // Pressed without its click handler, so the press wrote no parameters file.
    QVERIFY(!QFileInfo::exists(NoteParametersFileName(note->NoteFileName())));

    for (int gap : {700, 700, 389}) {
        alarm.tickAfter(gap);
        QCOMPARE(alarm.beeps(), 0);
    }
    QCOMPARE(note.state().position(), AgeSliderEnd + 1);
    alarm.tickAfter(1);
    QCOMPARE(Clock::currentDateTime().time(), QTime(10, 30, 15));
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.beeps(), 1);
    QCOMPARE(alarm.note.exits.count(), 0);
    QCOMPARE(note.state().alpha(), 255);
}

void TestNoteAlarm::setTimerDialogGoesWithItsNote()
{
    NoteProcess process;
    {
        AlarmNote alarm(process);
        alarm.note->SettoTime1Click();
        TFormTimer *first = process.FormTimer;
        QVERIFY(first);
        first->ButtonCancel->click();
        alarm.note->SettoTime1Click(); // the one dialog, shown again
        QCOMPARE(process.FormTimer, first);
        QVERIFY(first->isVisible());
        QCOMPARE(alarm.note.state().maximum(), 10800);
        QVERIFY(!alarm.note.button("ToolButtonAlert")->isChecked());
    }
    // A dialog left behind would change a note that is gone.
    QVERIFY(!process.FormTimer);
}

QTEST_MAIN(TestNoteAlarm)
#include "tst_note_alarm.moc"
