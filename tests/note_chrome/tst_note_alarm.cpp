/*
 * Tests NoteAlarm as seen from outside. Each DoAlert call reads AlertFile from the shared settings
 * and either plays that file through a BASS stream or beeps. Beeps are counted through the
 * replaced BeepSeam, and warnings are captured by MessageBox test mode. The test object keeps one
 * alarm, a temporary folder holding two tone files written once in initTestCase, and the beep
 * counter. init resets the alarm, counter, messages and settings before each test, and cleanup
 * closes audio and sets SDL_AUDIODRIVER to dummy, undoing tests that choose another driver.
 */
#include "common/gui/Beep.h"
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "note/NoteAlarm.h"
#include "tests/support/WavFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pindra;

namespace {

// An empty path still writes the key, which the "empty AlertFile" row relies on to differ from
// having no settings file at all.
void setAlertFile(const QString &path)
{
    IniFile(GetSharedSettingsFileName()).WriteString("Configuration", "AlertFile", path);
}

// Only warnings are collected, so an empty list rules out warnings and nothing else.
QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &shown : MessageBox::shownInTestMode()) {
        if (shown.icon == QMessageBox::Warning)
            texts << shown.text;
    }
    return texts;
}

} // namespace

class TestNoteAlarm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void beepsWithoutUsableSound_data();
    void beepsWithoutUsableSound();
    void shortSoundStartsAgainAfterItEnds();
    void longSoundIsNotRestartedWhilePlaying();
    void alertFileIsReadAtEveryCall();
    void versionCheck_data();
    void versionCheck();
    void wrongVersionBeepsInsteadOfOpeningAudio();
    void failedOutputIsReportedOnceThenBeeps();
    void closeAudioEndsTheSound();
    void soundIsHeardOncePerPlayback();

private:
    NoteAlarm alarm;
    // Lives for the whole run, so the tone files written in initTestCase stay on disk for every
    // test.
    QTemporaryDir folder;
    QString shortSound;
    QString longSound;
    // Raised by the replaced beep instead of a real one.
    int beeps = 0;
};

void TestNoteAlarm::initTestCase()
{
    QVERIFY(folder.isValid());
    shortSound = folder.filePath("short.wav");
    longSound = folder.filePath("long.wav");
    QVERIFY(WavFixture::writeToneWav(shortSound, 0.25));
    // The short tone ends well inside the 10-second waits below; the 60-second one is still
    // playing whenever a test checks it.
    QVERIFY(WavFixture::writeToneWav(longSound, 60));
    MessageBox::setTestMode(true);
    BeepSeam().replace([this] { ++beeps; });
}

void TestNoteAlarm::init()
{
    // A fresh alarm per test, so a rejected version or failed output in one test cannot leave the
    // next one beeping.
    alarm = NoteAlarm();
    beeps = 0;
    MessageBox::clearShown();
    // Without the file, DoAlert finds no AlertFile at all, as in the "no settings" row.
    QFile::remove(GetSharedSettingsFileName());
}

void TestNoteAlarm::cleanup()
{
    alarm.CloseAudio();
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void TestNoteAlarm::beepsWithoutUsableSound_data()
{
    QTest::addColumn<bool>("writeKey");
    QTest::addColumn<QString>("alertFile");
    QTest::addColumn<bool>("opensAudio");

    QTest::newRow("no settings") << false << QString() << false;
    QTest::newRow("empty AlertFile") << true << QString() << false;
    QTest::newRow("missing file") << true << "/nonexistent/alarm.wav" << false;
    QTest::newRow("a folder") << true << QDir::tempPath() << false;
    // A file that exists but holds no sound still beeps, yet the output is expected to be open by
    // then.
    QTest::newRow("not a sound") << true << "garbage" << true;
}

void TestNoteAlarm::beepsWithoutUsableSound()
{
    QFETCH(bool, writeKey);
    QFETCH(QString, alertFile);
    QFETCH(bool, opensAudio);

    // A marker value, replaced here by a real text file inside the temporary folder.
    if (alertFile == "garbage") {
        alertFile = folder.filePath("garbage.wav");
        QFile garbage(alertFile);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a sound file at all");
    }
    if (writeKey)
        setAlertFile(alertFile);

    // Every call beeps exactly once, so after call n the counter is n.
    for (int second = 1; second <= 3; ++second) {
        alarm.DoAlert(nullptr);
        QCOMPARE(beeps, second);
    }
    QCOMPARE(alarm.AudioReady(), opensAudio);
    QVERIFY(shownTexts().isEmpty());
}

void TestNoteAlarm::shortSoundStartsAgainAfterItEnds()
{
    setAlertFile(shortSound);
    alarm.DoAlert(nullptr);
    QVERIFY(alarm.AudioReady());
    const HSTREAM first = alarm.AlarmStream();
    QVERIFY(first != 0);
    QCOMPARE(BASS_ChannelIsActive(first), BASS_ACTIVE_PLAYING);

    alarm.DoAlert(nullptr); // still playing: left alone
    QCOMPARE(alarm.AlarmStream(), first);

    // Polls until the first stream stops, allowing up to 10 seconds for the 0.25-second tone.
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(first), BASS_ACTIVE_STOPPED, 10000);
    alarm.DoAlert(nullptr); // ended: started again
    QVERIFY(alarm.AlarmStream() != 0);
    QVERIFY(alarm.AlarmStream() != first);
    QCOMPARE(BASS_ChannelIsActive(alarm.AlarmStream()), BASS_ACTIVE_PLAYING);
    QCOMPARE(beeps, 0);
}

void TestNoteAlarm::longSoundIsNotRestartedWhilePlaying()
{
    setAlertFile(longSound);
    alarm.DoAlert(nullptr);
    const HSTREAM first = alarm.AlarmStream();
    for (int second = 0; second < 3; ++second) {
        QTest::qWait(100);
        alarm.DoAlert(nullptr);
        QCOMPARE(alarm.AlarmStream(), first);
        QCOMPARE(BASS_ChannelIsActive(first), BASS_ACTIVE_PLAYING);
    }
    QCOMPARE(beeps, 0);
}

void TestNoteAlarm::alertFileIsReadAtEveryCall()
{
    // There is no settings file yet, so this call beeps.
    alarm.DoAlert(nullptr);
    QCOMPARE(beeps, 1);
    setAlertFile(longSound); // chosen in the settings while the alarm runs
    alarm.DoAlert(nullptr);
    QCOMPARE(beeps, 1);
    QCOMPARE(BASS_ChannelIsActive(alarm.AlarmStream()), BASS_ACTIVE_PLAYING);
    setAlertFile(QString()); // and taken away again
    alarm.DoAlert(nullptr);
    QCOMPARE(beeps, 2);
}

void TestNoteAlarm::versionCheck_data()
{
    QTest::addColumn<DWORD>("version");
    QTest::addColumn<bool>("accepted");

    // Every accepted row has 0x0204 in the high 16 bits, whatever the low half holds; any other
    // high half, including 0x0204 placed in the low half, is rejected.
    QTest::newRow("2.4") << DWORD(0x02040000) << true;
    QTest::newRow("2.4 with build number") << DWORD(0x02041105) << true;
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

    // The check decides, whatever came before.
    alarm.CheckAudioVersion(nullptr, accepted ? DWORD(0) : DWORD(0x02040000));
    // Clears any warning a rejecting first call showed, so only the second call's warning is
    // compared.
    MessageBox::clearShown();
    alarm.CheckAudioVersion(nullptr, version);
    QCOMPARE(alarm.AudioUnavailable(), !accepted);
    QCOMPARE(shownTexts(), accepted ? QStringList() : QStringList{"Error loading bass.dll version 2.4."});
}

void TestNoteAlarm::wrongVersionBeepsInsteadOfOpeningAudio()
{
    // The version is rejected before any alert, so the alarm must beep without opening the output
    // or warning again.
    alarm.CheckAudioVersion(nullptr, 0x02030000);
    MessageBox::clearShown();
    setAlertFile(shortSound);
    for (int second = 1; second <= 2; ++second) {
        alarm.DoAlert(nullptr);
        QCOMPARE(beeps, second);
    }
    QVERIFY(!alarm.AudioReady());
    QVERIFY(shownTexts().isEmpty());
    QVERIFY(!BASS_Free()); // the output was never opened
}

void TestNoteAlarm::failedOutputIsReportedOnceThenBeeps()
{
    // With this driver the test expects opening the output to fail, reporting one warning and
    // beeping in the same call.
    qputenv("SDL_AUDIODRIVER", "pindra-no-such-driver");
    setAlertFile(shortSound);
    alarm.DoAlert(nullptr);
    QCOMPARE(shownTexts(), QStringList{"Error initializing bass.dll version 2.4."});
    QVERIFY(alarm.AudioUnavailable());
    QVERIFY(!alarm.AudioReady());
    QCOMPARE(beeps, 1);

    // No further attempt, even once an output could be opened.
    qputenv("SDL_AUDIODRIVER", "dummy");
    // Beeps again, and the warning count stays at one.
    alarm.DoAlert(nullptr);
    QCOMPARE(shownTexts().size(), 1);
    QCOMPARE(beeps, 2);
    QVERIFY(!alarm.AudioReady());
}

void TestNoteAlarm::closeAudioEndsTheSound()
{
    alarm.CloseAudio(); // harmless before any sound
    setAlertFile(longSound);
    alarm.DoAlert(nullptr);
    const HSTREAM playing = alarm.AlarmStream();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    // Stops the stream that was playing; its handle is then reported as stopped.
    alarm.CloseAudio();
    QCOMPARE(BASS_ChannelIsActive(playing), BASS_ACTIVE_STOPPED);
}

void TestNoteAlarm::soundIsHeardOncePerPlayback()
{
    const QString output = folder.filePath("output.raw");
    // The disk driver writes the mixed output to the file named in SDL_DISKAUDIOFILE, so the
    // played sound can be counted afterwards.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    setAlertFile(shortSound);

    alarm.DoAlert(nullptr);
    const HSTREAM first = alarm.AlarmStream();
    alarm.DoAlert(nullptr); // still playing: not started a second time
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(first), BASS_ACTIVE_STOPPED, 10000);
    QTest::qWait(300); // some silence between the two playbacks
    // The first playback has ended, so this call starts a second stream.
    alarm.DoAlert(nullptr);
    const HSTREAM second = alarm.AlarmStream();
    QVERIFY(second != first);
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(second), BASS_ACTIVE_STOPPED, 10000);
    QTest::qWait(100);
    alarm.CloseAudio();

    QFile played(output);
    QVERIFY(played.open(QIODevice::ReadOnly));
    // One mixer buffer of silence (1024 stereo frames) separates two playbacks; the tone
    // itself never has more than a few zero samples in a row.
    QCOMPARE(WavFixture::countSoundBursts(played.readAll(), 2048), 2);
    // Sound was played, so there is no beep across the three calls.
    QCOMPARE(beeps, 0);
}

QTEST_MAIN(TestNoteAlarm)
#include "tst_note_alarm.moc"
