#include "common/audio/Audio.h"
#include "common/audio/SdlMixerLibrary.h"
#include "tests/support/WavFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

using namespace pindra;

// A machine without the mixer library: the output never opens, so callers fall back to their
// warning or beep, and no other call may touch the missing library. A process tries to load the
// library only once, so this test runs in a process of its own.
class TestAudioUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void outputFailsWithDriverError();
    void otherCallsActAsWithoutOutput();

private:
    QTemporaryDir dir;
};

void TestAudioUnavailable::initTestCase()
{
    SdlMixerLibrary::setFileNameForTesting("libpindra-no-such-mixer.so.0");
    QVERIFY(dir.isValid());
    QVERIFY(WavFixture::writeToneWav(dir.filePath("short.wav"), 0.3));
}

void TestAudioUnavailable::cleanup()
{
    BASS_Free();
}

void TestAudioUnavailable::outputFailsWithDriverError()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Sound is unavailable: .*libpindra-no-such-mixer"));
    QVERIFY(!BASS_Init(1, 44100, 0, nullptr, nullptr));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    // Asked again, it answers the same without another attempt or warning.
    QVERIFY(!BASS_Init(-1, 0, 0, nullptr, nullptr));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    QVERIFY(SdlMixerLibrary::load() == nullptr);
    QVERIFY(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD) == nullptr);
}

void TestAudioUnavailable::otherCallsActAsWithoutOutput()
{
    QVERIFY(!BASS_Init(1, 44100, 0, nullptr, nullptr));
    QCOMPARE(BASS_GetVersion() >> 16, DWORD(0x0204));

    const QString sound = dir.filePath("short.wav");
    QCOMPARE(BASS_StreamCreateFile(false, sound.utf16(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE),
             HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    QVERIFY(!BASS_ChannelPlay(1, true));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QCOMPARE(BASS_ChannelGetLevel(0), DWORD(-1));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QVERIFY(!BASS_Start());
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    QVERIFY(!BASS_Stop());
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    QVERIFY(!BASS_Free());
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

QTEST_GUILESS_MAIN(TestAudioUnavailable)
#include "tst_audio_unavailable.moc"
