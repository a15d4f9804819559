// A note in alarm mode: its sound once its time is up, the countdown keeping to the clock, and
// the set-timer dialog opened from the note. The countdown is driven by hand at a mock clock.
#include "common/gui/Beep.h"
#include "note/AgeSlider.h"
#include "note/FormTimer.h"
#include "note/NoteAlarm.h"
#include "note/NoteFileNames.h"
#include "note/SpinEdit.h"
#include "tests/mock/MockClock.h"
#include "tests/note/NoteFixture.h"
#include "tests/support/WavFixture.h"

#include <QFileInfo>
#include <QLabel>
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

// Qt Test cannot wait on a QTRY macro for longer than this without making a slow machine fail.
constexpr int soundEndTimeoutMs = 10000;

} // namespace

// A note at a clock that stands still until the test moves it; beeps are counted, not heard.
class AlarmNote
{
public:
    AlarmNote() : AlarmNote(nullptr) {}
    explicit AlarmNote(NoteProcess &process) : AlarmNote(&process) {}
    ~AlarmNote() { BeepSeam().restore(); }

    // The countdown's tick after seconds have passed on the clock.
    void tickAfter(qint64 seconds)
    {
        clock.advanceSecs(seconds);
        note->Timer1sTimer();
    }

    // Alarm mode on with the mouse, then the slider to the end of the note's time.
    void soundAtTheEnd()
    {
        note.button("ToolButtonAlert")->click();
        note.drag(AgeSliderEnd);
    }

    MockClock clock;
    int beeps = 0;
    DrivenNote note;

private:
    explicit AlarmNote(NoteProcess *process) : clock(startTime), note(process, QString())
    {
        BeepSeam().replace([this] { ++beeps; });
    }
};

class TestNoteAlarmMode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shortSoundRepeatsEverySecond();
    void longSoundIsNotRestartedWhilePlaying();
    void beepsEverySecondWithoutUsableSound_data();
    void beepsEverySecondWithoutUsableSound();
    void alarmOffLetsTheSoundEndAndStartsNoMore();
    void soundingNoteStaysAtItsEndAndKeepsItsLook();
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

void TestNoteAlarmMode::initTestCase()
{
    QVERIFY(folder.isValid());
    shortSound = folder.filePath(QStringLiteral("short.wav"));
    longSound = folder.filePath(QStringLiteral("long.wav"));
    QVERIFY(WavFixture::writeToneWav(shortSound, 0.2));
    QVERIFY(WavFixture::writeToneWav(longSound, 30));
}

void TestNoteAlarmMode::init()
{
    ResetFolders();
}

void TestNoteAlarmMode::cleanup()
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("SDL_DISKAUDIOFILE");
}

void TestNoteAlarmMode::shortSoundRepeatsEverySecond()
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
            alarm.tickAfter(1);
            QVERIFY(alarm.note.process.alarm.AlarmStream() != 0);
            QVERIFY(!streams.contains(alarm.note.process.alarm.AlarmStream()));
            streams << alarm.note.process.alarm.AlarmStream();
            QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(alarm.note.process.alarm.AlarmStream()),
                                      BASS_ACTIVE_STOPPED, soundEndTimeoutMs);
            QTest::qWait(100); // a pause the mixer fills with silence
        }
        QCOMPARE(alarm.beeps, 0);
    } // the note's end closes the output, which flushes it to the file

    QFile played(output);
    QVERIFY(played.open(QIODevice::ReadOnly));
    QCOMPARE(WavFixture::countSoundBursts(played.readAll(), 2048), 3);
}

void TestNoteAlarmMode::longSoundIsNotRestartedWhilePlaying()
{
    SetAlertFile(longSound);
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    alarm.tickAfter(1);
    const HSTREAM playing = alarm.note.process.alarm.AlarmStream();
    QVERIFY(playing != 0);
    for (int second = 0; second < 3; ++second) {
        QTest::qWait(50);
        alarm.tickAfter(1);
        QCOMPARE(alarm.note.process.alarm.AlarmStream(), playing);
        QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    }
    QCOMPARE(alarm.beeps, 0);
}

void TestNoteAlarmMode::beepsEverySecondWithoutUsableSound_data()
{
    QTest::addColumn<std::optional<QString>>("alertFile");
    QTest::newRow("no AlertFile") << std::optional<QString>();
    QTest::newRow("empty AlertFile") << std::optional<QString>(QString());
    QTest::newRow("missing file") << std::optional<QString>(QStringLiteral("/nonexistent/alarm.wav"));
    QTest::newRow("not a sound") << std::optional<QString>(QStringLiteral("garbage.wav"));
}

void TestNoteAlarmMode::beepsEverySecondWithoutUsableSound()
{
    QFETCH(std::optional<QString>, alertFile);
    if (alertFile == QStringLiteral("garbage.wav")) {
        alertFile = folder.filePath(*alertFile);
        QVERIFY(WavFixture::writeBytes(*alertFile, "this is not a sound file at all"));
    }
    if (alertFile)
        SetAlertFile(*alertFile);

    AlarmNote alarm;
    alarm.soundAtTheEnd();
    QCOMPARE(alarm.beeps, 0); // the slider reaching its end is not an alarm second
    for (int second = 1; second <= 4; ++second) {
        alarm.tickAfter(1);
        QCOMPARE(alarm.beeps, second);
    }
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QCOMPARE(alarm.note.exits.count(), 0);
}

void TestNoteAlarmMode::alarmOffLetsTheSoundEndAndStartsNoMore()
{
    QVERIFY(WavFixture::writeToneWav(folder.filePath(QStringLiteral("half.wav")), 0.5));
    SetAlertFile(folder.filePath(QStringLiteral("half.wav")));
    AlarmNote alarm;
    alarm.soundAtTheEnd();
    alarm.tickAfter(1);
    const HSTREAM playing = alarm.note.process.alarm.AlarmStream();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);

    alarm.note.button("ToolButtonAlert")->click();
    QVERIFY(!alarm.note.button("ToolButtonAlert")->isChecked());
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING); // not cut short
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(playing), BASS_ACTIVE_STOPPED, soundEndTimeoutMs);
    for (int second = 0; second < 3; ++second)
        alarm.tickAfter(1);
    QCOMPARE(alarm.note.process.alarm.AlarmStream(), playing);
    QCOMPARE(BASS_ChannelIsActive(alarm.note.process.alarm.AlarmStream()), BASS_ACTIVE_STOPPED);
    QCOMPARE(alarm.beeps, 0);
    // Silent now, but the note stays until it is trashed or its slider is moved.
    QCOMPARE(alarm.note.exits.count(), 0);
    QCOMPARE(alarm.note.state().position(), AgeSliderEnd);
}

void TestNoteAlarmMode::soundingNoteStaysAtItsEndAndKeepsItsLook()
{
    AlarmNote alarm;
    DrivenNote &note = alarm.note;
    note.drag(5400);
    QCOMPARE(note.state().alpha(), 128);
    note.button("ToolButtonAlert")->click();

    alarm.tickAfter(5390);
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.beeps, 1);
    for (int second = 0; second < 3; ++second)
        alarm.tickAfter(1);
    note->Timer10msTimer();
    QCOMPARE(note.label()->text(), QStringLiteral("00:00:00"));
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(note.state().alpha(), 128);
    QCOMPARE(alarm.beeps, 4);
    QCOMPARE(alarm.note.exits.count(), 0);
}

void TestNoteAlarmMode::countdownKeepsToTheClock_data()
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
void TestNoteAlarmMode::countdownKeepsToTheClock()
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

void TestNoteAlarmMode::wallClockStepsDoNotCount_data()
{
    QTest::addColumn<QList<qint64>>("wallClockStepsMs");
    QTest::newRow("set forward an hour") << QList<qint64>{3600000};
    QTest::newRow("set back an hour") << QList<qint64>{-3600000};
    QTest::newRow("NTP corrections") << QList<qint64>{1500, -800, 2200};
}

// Setting the clock between two ticks neither ends the note early nor holds it up: each tick one
// second later counts one second.
void TestNoteAlarmMode::wallClockStepsDoNotCount()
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

void TestNoteAlarmMode::sparseTicksStillEndTheNoteOnTime()
{
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 3); // an hour: ends at position 10 after 3590 s
    AlarmNote alarm;
    alarm.tickAfter(3000);
    QCOMPARE(alarm.note.state().position(), 600);
    QCOMPARE(alarm.note.exits.count(), 0);
    alarm.tickAfter(600); // past the end: clamped at 10, and the note ends
    QCOMPARE(alarm.note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.note.exits.count(), 1);
    QCOMPARE(alarm.beeps, 0);
}

// OK at 10:00:25 for 10:30 gives 1800 s; the alarm begins 1790 s later, at 10:30:15, even when
// the countdown's ticks come minutes apart.
void TestNoteAlarmMode::setTimerRunsOutAtTheClockTime()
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
        QCOMPARE(alarm.beeps, 0);
    }
    QCOMPARE(note.state().position(), AgeSliderEnd + 1);
    alarm.tickAfter(1);
    QCOMPARE(Clock::currentDateTime().time(), QTime(10, 30, 15));
    QCOMPARE(note.state().position(), AgeSliderEnd);
    QCOMPARE(alarm.beeps, 1);
    QCOMPARE(alarm.note.exits.count(), 0);
    QCOMPARE(note.state().alpha(), 255);
}

void TestNoteAlarmMode::setTimerDialogGoesWithItsNote()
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

QTEST_MAIN(TestNoteAlarmMode)
#include "tst_note_alarm_mode.moc"
