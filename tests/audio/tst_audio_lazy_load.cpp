#include "common/audio/Audio.h"
#include "tests/support/WavFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

using namespace pindra;

// A process loads the mixer library at most once, so this test runs in a process of its own.
namespace {

constexpr const char *mixerLibrary = "libSDL2_mixer-2.0.so.0";
constexpr const char *sdlLibrary = "libSDL2-2.0.so.0";

// RTLD_NOLOAD finds a library only when the process has loaded it already.
bool isLoaded(const char *fileName)
{
    void *library = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library); // the look-up took a reference of its own
    return library != nullptr;
}

} // namespace

class TestAudioLazyLoad : public QObject
{
    Q_OBJECT

private slots:
    void libraryLoadsWhenTheOutputOpens();
};

void TestAudioLazyLoad::libraryLoadsWhenTheOutputOpens()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sound = dir.filePath("tiny.wav");
    QVERIFY(WavFixture::writeToneWav(sound, 0.02));
    QVERIFY(!isLoaded(mixerLibrary));
    QVERIFY(!isLoaded(sdlLibrary));

    // What a note that never sounds asks: the version at start, the alarm's stream while idle,
    // and a stop and free when it closes.
    QCOMPARE(BASS_GetVersion() >> 16, DWORD(0x0204));
    QCOMPARE(BASS_ChannelGetLevel(0), DWORD(-1));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QCOMPARE(BASS_ChannelIsActive(0), BASS_ACTIVE_STOPPED);
    QVERIFY(!BASS_Stop());
    QVERIFY(!BASS_Free());
    QVERIFY(!BASS_Start());
    QVERIFY(!BASS_ChannelStop(1));
    QCOMPARE(BASS_StreamCreateFile(false, sound.utf16(), 0, 0, BASS_UNICODE), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    QVERIFY(!BASS_Init(2, 44100, 0, nullptr, nullptr));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    QVERIFY(!isLoaded(mixerLibrary));
    QVERIFY(!isLoaded(sdlLibrary));

    QVERIFY(BASS_Init(1, 44100, 0, nullptr, nullptr));
    QVERIFY(isLoaded(mixerLibrary));
    QVERIFY(isLoaded(sdlLibrary));
    const HSTREAM stream = BASS_StreamCreateFile(false, sound.utf16(), 0, 0, BASS_UNICODE);
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
    QVERIFY(BASS_Free());

    // The library stays for the rest of the run; the output opens again on it.
    QVERIFY(isLoaded(mixerLibrary));
    QVERIFY(BASS_Init(1, 44100, 0, nullptr, nullptr));
    QVERIFY(BASS_Free());
}

QTEST_GUILESS_MAIN(TestAudioLazyLoad)
#include "tst_audio_lazy_load.moc"
