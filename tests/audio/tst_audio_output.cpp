/*
 * Plays generated tone files through SDL's disk audio driver and judges what was heard by reading
 * back the raw mixed output in 10 ms windows. init points the driver at a fresh output file and
 * opens and starts the output, and cleanup frees it and restores the environment, so each test
 * reads only its own sound. playableStream writes a tone, opens it as a stream that frees itself
 * at its end, and counts that end through countEnd. Tests wait on that count and on listen's
 * summary of bursts, loud windows and trailing silence.
 */
#include "common/audio/Audio.h"
#include "tests/support/WavFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>

using namespace pindra;

// Plays through SDL's disk driver, which writes the mixed output to a file in real time, and
// reads back what was heard.
namespace {

// The disk driver writes in real time, so waits must cover the whole sound plus start-up, not just
// the decoding.
constexpr int endTimeoutMs = 8000;
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
// 44100 / 100 = 441 frames; with two channels one window is 882 interleaved samples.
constexpr int framesPerWindow = outputRate / 100; // 10 ms
// A single sample whose magnitude exceeds this is enough to make its whole window loud.
constexpr int loudSample = 2000;

struct HeardOutput
{
    int bursts = 0; // runs of loud 10 ms windows
    int loudWindows = 0;
    // Reset to 0 by each loud window, so it counts only the quiet windows after the last loud one.
    int silentWindowsAtEnd = 0;
};

HeardOutput listen(const QString &rawFile)
{
    QFile file(rawFile);
    HeardOutput heard;
    // A file the driver has not created yet reads as all zeros, which the QTRY loops simply retry.
    if (!file.open(QIODevice::ReadOnly))
        return heard;
    const QByteArray bytes = file.readAll();
    // The bytes are read as interleaved signed 16-bit samples, the format these counts assume.
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const qsizetype windowSamples = framesPerWindow * outputChannels;
    // Integer division drops a trailing part-window: 1000 bytes are 500 samples, fewer than 882,
    // so 0 windows.
    const qsizetype windows = bytes.size() / qsizetype(sizeof(qint16)) / windowSamples;
    bool wasLoud = false;
    for (qsizetype w = 0; w < windows; ++w) {
        bool loud = false;
        // Stops at the first loud sample, since one is enough to decide the window.
        for (qsizetype i = w * windowSamples; i < (w + 1) * windowSamples && !loud; ++i)
            loud = std::abs(samples[i]) > loudSample;
        // Bursts are counted on each quiet-to-loud edge, so one tone heard twice with silence
        // between gives 2.
        if (loud && !wasLoud)
            ++heard.bursts;
        heard.loudWindows += loud;
        heard.silentWindowsAtEnd = loud ? 0 : heard.silentWindowsAtEnd + 1;
        wasLoud = loud;
    }
    return heard;
}

// End-sync callback: increments the std::atomic<int> passed as user data, which the tests poll.
void countEnd(HSYNC, DWORD, DWORD, void *user)
{
    ++*static_cast<std::atomic<int> *>(user);
}

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toneIsHeardForItsLength();
    void restartPlaysFromTheStart_data();
    void restartPlaysFromTheStart();

private:
    QString outputFile() const { return dir->filePath("output.raw"); }
    HSTREAM playableStream(double toneSeconds, double silenceSeconds, std::atomic<int> *ends);

    // Made anew in init, so each test's output.raw starts empty.
    std::unique_ptr<QTemporaryDir> dir;
    QByteArray previousDriver;
};

void TestAudioOutput::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    previousDriver = qgetenv("SDL_AUDIODRIVER");
    // Set before BASS_Init, which opens the output and with it SDL's driver.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(outputFile()));
    QVERIFY(BASS_Init(1, outputRate, 0, nullptr, nullptr));
    QVERIFY(BASS_Start());
}

void TestAudioOutput::cleanup()
{
    // The output is freed before the driver variable is restored.
    BASS_Free();
    qputenv("SDL_AUDIODRIVER", previousDriver);
    qunsetenv("SDL_DISKAUDIOFILE");
}

HSTREAM TestAudioOutput::playableStream(double toneSeconds, double silenceSeconds, std::atomic<int> *ends)
{
    const QString path = dir->filePath("sound.wav");
    // A failed write gives handle 0, which each test rejects with QVERIFY(stream != 0).
    if (!WavFixture::writeToneWav(path, toneSeconds, silenceSeconds))
        return 0;
    const HSTREAM stream =
        BASS_StreamCreateFile(false, path.utf16(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE);
    // The counter goes up once each time the stream reaches its end.
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, countEnd, ends);
    return stream;
}

void TestAudioOutput::toneIsHeardForItsLength()
{
    std::atomic<int> ends = 0;
    const HSTREAM stream = playableStream(0.3, 0.0, &ends);
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, endTimeoutMs);
    // After the end, more than 5 quiet windows (50 ms) show the file has been written past the
    // tone.
    QTRY_VERIFY_WITH_TIMEOUT(listen(outputFile()).silentWindowsAtEnd > 5, endTimeoutMs);

    const HeardOutput heard = listen(outputFile());
    // A 0.3 s tone spans 30 windows; 25 to 35 allows for window alignment and the tone's edges.
    QCOMPARE(heard.bursts, 1);
    QVERIFY2(heard.loudWindows >= 25 && heard.loudWindows <= 35,
             qPrintable(QString::number(heard.loudWindows)));
}

void TestAudioOutput::restartPlaysFromTheStart_data()
{
    QTest::addColumn<bool>("restart");
    QTest::addColumn<int>("bursts");
    // Played again with restart, the stream starts over; without it a playing stream goes on, so
    // its tone is heard once.
    QTest::newRow("restart") << true << 2;
    QTest::newRow("no restart while playing") << false << 1;
}

// The sound is a short tone and a long silence: played again while in its silence, it is heard
// twice only when it starts over.
void TestAudioOutput::restartPlaysFromTheStart()
{
    QFETCH(bool, restart);
    QFETCH(int, bursts);
    std::atomic<int> ends = 0;
    // A 0.2 s tone followed by 1.2 s of silence, long enough to play again before the end.
    const HSTREAM stream = playableStream(0.2, 1.2, &ends);
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
    // One burst and over 20 quiet windows (200 ms) mean playback is well inside the silence.
    QTRY_VERIFY_WITH_TIMEOUT(listen(outputFile()).bursts == 1 && listen(outputFile()).silentWindowsAtEnd > 20,
                             endTimeoutMs);
    // No end yet, so the second play reaches a stream that is still playing.
    QCOMPARE(ends.load(), 0);

    QVERIFY(BASS_ChannelPlay(stream, restart));
    // Only one end is awaited in either row: the restart plays the whole sound again before ending
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, endTimeoutMs);
    QCOMPARE(listen(outputFile()).bursts, bursts);
}

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audio_output.moc"
