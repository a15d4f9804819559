/*
 * Pins down how the program's audio layer answers BASS-style calls: opening and freeing the
 * output, creating streams from files, playing, halting and stopping them, and reporting their
 * ends. initTestCase writes every sound and unusable file once into a temporary folder; each test
 * opens the output itself with openOutput, and cleanup frees it so the next test starts with none.
 * End procedures run on the audio thread and leave what they saw in EndRecord or CallsFromEnd,
 * which the test thread polls. levelError is the usual probe of a handle: BASS_ERROR_HANDLE means
 * the stream is gone, BASS_ERROR_NOPLAY alive but not playing, BASS_OK playing.
 */
#include "common/audio/Audio.h"
#include "tests/support/WavFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>

using namespace pindra;

namespace {

// Far longer than the 0.3 s tone, so a missed end fails the wait rather than a slow machine.
constexpr int endTimeoutMs = 5000;

// What an end procedure saw; written on the audio thread, read on the test's.
struct EndRecord
{
    // Bumped last by recordEnd, so once a test sees it reach a count, channel and data already
    // hold that call's values.
    std::atomic<int> calls = 0;
    std::atomic<bool> onMainThread = false;
    std::atomic<DWORD> channel = 0;
    // Starts nonzero, so a later check for 0 shows the end procedure wrote it.
    std::atomic<DWORD> data = 0xdead;
    // Taken when the record is built, which every test does on its own thread, so it names the
    // test thread.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Runs as a BASS_SYNC_END procedure; user is the EndRecord passed to BASS_ChannelSetSync, which
// must outlive the stream's end.
void recordEnd(HSYNC, DWORD channel, DWORD data, void *user)
{
    auto *record = static_cast<EndRecord *>(user);
    record->channel = channel;
    record->data = data;
    if (std::this_thread::get_id() == record->mainThread)
        record->onMainThread = true;
    ++record->calls;
}

// What the library answered to calls made from inside an end procedure.
struct CallsFromEnd
{
    std::atomic<bool> done = false;
    // Each answer starts at a value the library does not give, so a field left unchanged shows up
    // in the comparison.
    DWORD activity = 99;
    int activityError = -99;
    bool played = true;
    int playError = -99;
    HSTREAM created = 1;
    int createError = -99;
    QString path;
};

// Reads each error code right after its own call, since the next call overwrites it; done is set
// last so the test may read the plain fields once it sees done.
void callFromEnd(HSYNC, DWORD channel, DWORD, void *user)
{
    auto *calls = static_cast<CallsFromEnd *>(user);
    calls->activity = BASS_ChannelIsActive(channel);
    calls->activityError = BASS_ErrorGetCode();
    calls->played = BASS_ChannelPlay(channel, true);
    calls->playError = BASS_ErrorGetCode();
    calls->created =
        BASS_StreamCreateFile(false, calls->path.utf16(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE);
    calls->createError = BASS_ErrorGetCode();
    calls->done = true;
}

// Gives the error of a level query rather than the level, to tell dead, idle and playing handles
// apart.
int levelError(DWORD handle)
{
    BASS_ChannelGetLevel(handle);
    return BASS_ErrorGetCode();
}

// Device 1 at 44100 Hz; onlyTheDefaultDeviceOpens shows which device numbers are taken.
bool openOutput()
{
    return BASS_Init(1, 44100, 0, nullptr, nullptr);
}

// By default a UTF-16 path and a stream that frees itself at its end or stop; passing BASS_UNICODE
// alone gives one that outlives its end.
HSTREAM createStream(const QString &path, DWORD flags = BASS_UNICODE | BASS_STREAM_AUTOFREE)
{
    return BASS_StreamCreateFile(false, path.utf16(), 0, 0, flags);
}

} // namespace

class TestAudioCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void callsWithoutOutputAreSafe();
    void secondInitIsRefusedUntilFree();
    void onlyTheDefaultDeviceOpens();
    void sdlLeavesSignalHandlersAlone();
    void unusableFileGivesNoStream_data();
    void unusableFileGivesNoStream();
    void pathsInBothEncodings_data();
    void pathsInBothEncodings();
    void unsupportedArgumentsAreRefused();
    void deadHandlesAnswerHandleError();
    void playingStreamIsLive();
    void shortSoundEndsOnceOffTheMainThread();
    void stopEndsPlaybackAndFreesTheStream();
    void newStreamHaltsTheOldOne();
    void restartKeepsThePlayingStreamLive();
    void streamWithoutAutoFreeOutlivesItsEnd();
    void selfFreeingStreamThatCannotStartIsFreed();
    void outputStopPausesAndStartResumes();
    void freeWhilePlayingReportsNoEnd();
    void endProcedureMayAskButNotDrive();
    void endsRacingStopsAndRestarts();
    void cancelledCreationGivesUp();
    void freeDoesNotWaitForACreation();

private:
    QString fixture(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// tiny.wav is short enough for the race test's waits to straddle its end; long.wav lasts 30 s so
// it never ends within a test.
void TestAudioCalls::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(WavFixture::writeToneWav(fixture("short.wav"), 0.3));
    QVERIFY(WavFixture::writeToneWav(fixture("tiny.wav"), 0.02));
    QVERIFY(WavFixture::writeToneWav(fixture("long.wav"), 30.0));
    QVERIFY(WavFixture::writeToneWav(fixture("Läuten ♪.wav"), 0.3));
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 251));
    QVERIFY(WavFixture::writeBytes(fixture("junk.wav"), junk));
    QVERIFY(WavFixture::writeBytes(fixture("junk"), junk));
    QVERIFY(WavFixture::writeBytes(fixture("empty.mp3"), {}));
    QByteArray truncated;
    {
        QFile whole(fixture("short.wav"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Only the first 20 bytes of a valid file, so its header is cut short.
        truncated = whole.read(20);
    }
    QVERIFY(WavFixture::writeBytes(fixture("truncated.wav"), truncated));
    QVERIFY(QDir(dir.path()).mkdir("folder.wav"));
    // A FIFO with no writer, which a plain open for reading would wait on.
    QCOMPARE(::mkfifo(QFile::encodeName(fixture("fifo.wav")).constData(), 0600), 0);
}

void TestAudioCalls::cleanup()
{
    // Return value ignored: some tests free the output themselves, and a second free just fails
    // with BASS_ERROR_INIT.
    BASS_Free();
}

void TestAudioCalls::callsWithoutOutputAreSafe()
{
    // Two rounds show that failed calls without an output leave nothing behind that changes the
    // next round.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!BASS_Stop());
        QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
        QVERIFY(!BASS_Free());
        QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
        QVERIFY(!BASS_Start());
        QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
        QCOMPARE(createStream(fixture("short.wav")), HSTREAM(0));
        QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_INIT);
        // Handle 1 was never issued, so this fails with BASS_ERROR_HANDLE rather than
        // BASS_ERROR_INIT.
        QVERIFY(!BASS_ChannelPlay(1, true));
        QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
    QVERIFY(openOutput());
    QVERIFY(BASS_Stop());
    QVERIFY(BASS_Free());
    // Only the first free after an init succeeds; afterwards stop fails again too.
    QVERIFY(!BASS_Free());
    QVERIFY(!BASS_Stop());
}

void TestAudioCalls::secondInitIsRefusedUntilFree()
{
    QVERIFY(openOutput());
    QVERIFY(BASS_Start());
    // The refused second init leaves the first output usable, as the stream creation after it
    // shows.
    QVERIFY(!openOutput());
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    QVERIFY(createStream(fixture("short.wav")) != 0);

    QVERIFY(BASS_Free());
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("short.wav"));
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
}

void TestAudioCalls::onlyTheDefaultDeviceOpens()
{
    QVERIFY(!BASS_Init(0, 44100, 0, nullptr, nullptr));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    QVERIFY(!BASS_Init(2, 44100, 0, nullptr, nullptr));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    QVERIFY(BASS_Init(-1, 0, 0, nullptr, nullptr));
}

// A program whose SIGTERM lands in SDL's unread event queue can no longer be ended.
void TestAudioCalls::sdlLeavesSignalHandlersAlone()
{
    // Defaults are set first, so finding them again after openOutput shows the init installed no
    // handler for either signal.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    QVERIFY(openOutput());
    struct sigaction current = {};
    QCOMPARE(sigaction(SIGTERM, nullptr, &current), 0);
    QVERIFY(current.sa_handler == SIG_DFL);
    QCOMPARE(sigaction(SIGINT, nullptr, &current), 0);
    QVERIFY(current.sa_handler == SIG_DFL);
}

void TestAudioCalls::unusableFileGivesNoStream_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    QTest::newRow("missing file") << "missing.wav" << BASS_ERROR_FILEOPEN;
    // The row's empty name becomes a null path in the test, not a path inside the folder.
    QTest::newRow("empty path") << "" << BASS_ERROR_FILEOPEN;
    QTest::newRow("folder") << "folder.wav" << BASS_ERROR_FILEOPEN;
    QTest::newRow("FIFO, which would block") << "fifo.wav" << BASS_ERROR_FILEOPEN;
    QTest::newRow("bytes named .wav") << "junk.wav" << BASS_ERROR_FILEFORM;
    QTest::newRow("bytes without extension") << "junk" << BASS_ERROR_FILEFORM;
    QTest::newRow("empty file") << "empty.mp3" << BASS_ERROR_FILEFORM;
    QTest::newRow("header cut short") << "truncated.wav" << BASS_ERROR_FILEFORM;
}

void TestAudioCalls::unusableFileGivesNoStream()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QVERIFY(openOutput());

    // fixture("") would name a path in the temporary folder, so an empty name is passed on as an
    // empty path.
    const QString path = name.isEmpty() ? QString() : fixture(name);
    QCOMPARE(createStream(path), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), error);
    // A failed creation returns 0, and handle 0 is refused as a dead handle.
    QVERIFY(!BASS_ChannelPlay(0, true));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

void TestAudioCalls::pathsInBothEncodings_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("UTF-16") << true;
    QTest::newRow("UTF-8") << false;
}

void TestAudioCalls::pathsInBothEncodings()
{
    QFETCH(bool, wide);
    QVERIFY(openOutput());
    const QString path = fixture("Läuten ♪.wav");
    const QByteArray utf8 = path.toUtf8();

    // The non-ASCII file name makes both encodings matter; without BASS_UNICODE the path is read
    // as UTF-8.
    const HSTREAM stream = wide ? createStream(path)
                                : BASS_StreamCreateFile(false, utf8.constData(), 0, 0, BASS_STREAM_AUTOFREE);
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
}

void TestAudioCalls::unsupportedArgumentsAreRefused()
{
    QVERIFY(openOutput());
    const QString path = fixture("short.wav");
    // A memory source, a nonzero offset and a null path are each refused, the first two as bad
    // parameters and the last as an open failure.
    QCOMPARE(BASS_StreamCreateFile(true, path.utf16(), 0, 0, BASS_UNICODE), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    QCOMPARE(BASS_StreamCreateFile(false, path.utf16(), 44, 0, BASS_UNICODE), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    QCOMPARE(BASS_StreamCreateFile(false, nullptr, 0, 0, BASS_UNICODE), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);

    const HSTREAM stream = createStream(path);
    EndRecord record;
    // Only one argument differs in each of these three syncs, so each error belongs to that
    // argument; stream + 1000 is a handle not issued here.
    QCOMPARE(BASS_ChannelSetSync(stream, 5, 0, recordEnd, &record), HSYNC(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    QCOMPARE(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, nullptr, nullptr), HSYNC(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    QCOMPARE(BASS_ChannelSetSync(stream + 1000, BASS_SYNC_END, 0, recordEnd, &record), HSYNC(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

void TestAudioCalls::deadHandlesAnswerHandleError()
{
    QCOMPARE(levelError(0), BASS_ERROR_HANDLE);
    QVERIFY(openOutput());
    QCOMPARE(levelError(0), BASS_ERROR_HANDLE);
    QCOMPARE(levelError(123456), BASS_ERROR_HANDLE);
    // A dead handle reads as stopped, and the error code tells it apart from a live stopped
    // stream.
    QCOMPARE(BASS_ChannelIsActive(0), BASS_ACTIVE_STOPPED);
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QVERIFY(!BASS_ChannelStop(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

void TestAudioCalls::playingStreamIsLive()
{
    QVERIFY(openOutput());
    QVERIFY(BASS_Start());
    const HSTREAM stream = createStream(fixture("long.wav"));
    QVERIFY(stream != 0);
    // A fresh stream exists but is not yet playing, hence BASS_ERROR_NOPLAY and not
    // BASS_ERROR_HANDLE.
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    QCOMPARE(levelError(stream), BASS_ERROR_NOPLAY);

    QVERIFY(BASS_ChannelPlay(stream, true));
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    QCOMPARE(levelError(stream), BASS_OK);
}

void TestAudioCalls::shortSoundEndsOnceOffTheMainThread()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("short.wav"));
    EndRecord record;
    QVERIFY(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record) != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));

    // Exactly one end, reported off the test thread with the stream's handle and data 0.
    QTRY_COMPARE_WITH_TIMEOUT(record.calls.load(), 1, endTimeoutMs);
    QVERIFY(!record.onMainThread);
    QCOMPARE(record.channel.load(), stream);
    QCOMPARE(record.data.load(), DWORD(0));
    // The self-freeing stream is gone after its end: play fails and its handle is dead.
    QCOMPARE(levelError(stream), BASS_ERROR_HANDLE);
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    QVERIFY(!BASS_ChannelPlay(stream, true));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // Later halts and the closing output must not report that end again.
    const HSTREAM next = createStream(fixture("long.wav"));
    // A new stream gets a handle other than the freed one.
    QVERIFY(next != stream);
    QVERIFY(BASS_ChannelPlay(next, true));
    QVERIFY(BASS_ChannelStop(next));
    QVERIFY(BASS_Free());
    QCOMPARE(record.calls.load(), 1);
}

void TestAudioCalls::stopEndsPlaybackAndFreesTheStream()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("long.wav"));
    EndRecord record;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record);
    QVERIFY(BASS_ChannelPlay(stream, true));

    // Stopping frees the stream and reports no end, as the zero count after BASS_Free confirms.
    QVERIFY(BASS_ChannelStop(stream));
    QCOMPARE(levelError(stream), BASS_ERROR_HANDLE);
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    QVERIFY(!BASS_ChannelStop(stream));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QVERIFY(!BASS_ChannelPlay(stream, true));

    // Created without auto-free and never played, yet stopping still frees it.
    const HSTREAM unplayed = createStream(fixture("short.wav"), BASS_UNICODE);
    QVERIFY(BASS_ChannelStop(unplayed));
    QCOMPARE(levelError(unplayed), BASS_ERROR_HANDLE);

    QVERIFY(BASS_Free());
    QCOMPARE(record.calls.load(), 0);
}

void TestAudioCalls::newStreamHaltsTheOldOne()
{
    QVERIFY(openOutput());
    const HSTREAM first = createStream(fixture("long.wav"));
    EndRecord firstEnd;
    BASS_ChannelSetSync(first, BASS_SYNC_END, 0, recordEnd, &firstEnd);
    QVERIFY(BASS_ChannelPlay(first, true));
    const HSTREAM second = createStream(fixture("short.wav"));
    EndRecord secondEnd;
    BASS_ChannelSetSync(second, BASS_SYNC_END, 0, recordEnd, &secondEnd);

    // Playing the second stream halts and frees the first, whose end is never reported.
    QVERIFY(BASS_ChannelPlay(second, true));
    QCOMPARE(levelError(first), BASS_ERROR_HANDLE);
    QCOMPARE(BASS_ChannelIsActive(second), BASS_ACTIVE_PLAYING);

    QTRY_COMPARE_WITH_TIMEOUT(secondEnd.calls.load(), 1, endTimeoutMs);
    QCOMPARE(secondEnd.channel.load(), second);
    QCOMPARE(firstEnd.calls.load(), 0);
}

void TestAudioCalls::restartKeepsThePlayingStreamLive()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("long.wav"));
    EndRecord record;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record);
    QVERIFY(BASS_ChannelPlay(stream, true));

    // Playing an already playing stream, with or without restart, keeps it playing and reports no
    // end.
    QVERIFY(BASS_ChannelPlay(stream, true));
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    QVERIFY(BASS_ChannelPlay(stream, false));
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    QCOMPARE(levelError(stream), BASS_OK);
    QCOMPARE(record.calls.load(), 0);
}

void TestAudioCalls::streamWithoutAutoFreeOutlivesItsEnd()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("short.wav"), BASS_UNICODE);
    EndRecord record;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record);
    QVERIFY(BASS_ChannelPlay(stream, true));
    QTRY_COMPARE_WITH_TIMEOUT(record.calls.load(), 1, endTimeoutMs);

    // Without auto-free the stream stays alive after its end: idle, reported as stopped, and with
    // no handle error.
    QCOMPARE(levelError(stream), BASS_ERROR_NOPLAY);
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    QCOMPARE(BASS_ErrorGetCode(), BASS_OK);

    // Played again, it reaches its end a second time; only the stop then frees it.
    QVERIFY(BASS_ChannelPlay(stream, false));
    QTRY_COMPARE_WITH_TIMEOUT(record.calls.load(), 2, endTimeoutMs);
    QVERIFY(BASS_ChannelStop(stream));
    QCOMPARE(levelError(stream), BASS_ERROR_HANDLE);
}

// The alarm makes a new stream only once the old handle is dead; a self-freeing stream that
// never started would otherwise keep it alive, and silent, for good.
void TestAudioCalls::selfFreeingStreamThatCannotStartIsFreed()
{
    QVERIFY(openOutput());
    // With the output stopped, the self-freeing stream fails to start and is freed at once, while
    // the kept one stays alive and idle.
    QVERIFY(BASS_Stop());
    const HSTREAM selfFreeing = createStream(fixture("short.wav"));
    QVERIFY(!BASS_ChannelPlay(selfFreeing, true));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_START);
    QCOMPARE(levelError(selfFreeing), BASS_ERROR_HANDLE);

    const HSTREAM kept = createStream(fixture("short.wav"), BASS_UNICODE);
    QVERIFY(!BASS_ChannelPlay(kept, true));
    QCOMPARE(levelError(kept), BASS_ERROR_NOPLAY);

    // Once the output runs again, a new stream plays.
    QVERIFY(BASS_Start());
    const HSTREAM next = createStream(fixture("short.wav"));
    QVERIFY(BASS_ChannelPlay(next, true));
    QCOMPARE(BASS_ChannelIsActive(next), BASS_ACTIVE_PLAYING);
}

void TestAudioCalls::outputStopPausesAndStartResumes()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("short.wav"));
    EndRecord record;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record);
    QVERIFY(BASS_ChannelPlay(stream, true));

    // Stopping the output pauses a playing stream rather than freeing it; playing it again is
    // refused while the output stays stopped.
    QVERIFY(BASS_Stop());
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    QCOMPARE(levelError(stream), BASS_ERROR_NOPLAY);
    QVERIFY(!BASS_ChannelPlay(stream, false));
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);

    // Starting the output resumes the paused stream, which then plays to its end.
    QVERIFY(BASS_Start());
    QCOMPARE(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    QTRY_COMPARE_WITH_TIMEOUT(record.calls.load(), 1, endTimeoutMs);
}

void TestAudioCalls::freeWhilePlayingReportsNoEnd()
{
    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("long.wav"));
    EndRecord record;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, &record);
    QVERIFY(BASS_ChannelPlay(stream, true));

    QVERIFY(BASS_Stop());
    // Freeing the output while a stream plays kills its handle without reporting an end.
    QVERIFY(BASS_Free());
    QCOMPARE(record.calls.load(), 0);
    QCOMPARE(levelError(stream), BASS_ERROR_HANDLE);

    QVERIFY(openOutput());
    const HSTREAM next = createStream(fixture("long.wav"));
    // After reopening, the old handle stays dead and the new stream gets another.
    QVERIFY(next != stream);
    QCOMPARE(levelError(stream), BASS_ERROR_HANDLE);
}

void TestAudioCalls::endProcedureMayAskButNotDrive()
{
    QVERIFY(openOutput());
    // Without auto-free, so the stream is still alive after its end and the final play can
    // succeed.
    const HSTREAM stream = createStream(fixture("short.wav"), BASS_UNICODE);
    CallsFromEnd calls;
    calls.path = fixture("short.wav");
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, callFromEnd, &calls);
    QVERIFY(BASS_ChannelPlay(stream, true));
    // Sets this thread's error to BASS_ERROR_HANDLE before the end, so the check below shows the
    // procedure's errors stayed on the audio thread.
    QCOMPARE(levelError(0), BASS_ERROR_HANDLE);

    QTRY_VERIFY_WITH_TIMEOUT(calls.done.load(), endTimeoutMs);
    // Inside the end procedure a state query works, while playing and creating are refused with
    // BASS_ERROR_NOTAVAIL.
    QCOMPARE(calls.activity, BASS_ACTIVE_STOPPED);
    QCOMPARE(calls.activityError, BASS_OK);
    QVERIFY(!calls.played);
    QCOMPARE(calls.playError, BASS_ERROR_NOTAVAIL);
    QCOMPARE(calls.created, HSTREAM(0));
    QCOMPARE(calls.createError, BASS_ERROR_NOTAVAIL);
    // Error codes belong to their thread.
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    QVERIFY(BASS_ChannelPlay(stream, true));
}

// Sounds that end on the audio thread while this thread halts, restarts or stops them:
// every stream reports at most one end and no call hangs.
void TestAudioCalls::endsRacingStopsAndRestarts()
{
    QVERIFY(openOutput());
    // Waits of 0, 6, 12, 18 and 24 ms put the stop or restart before, near and after tiny.wav's 20
    // ms end; every third round is left alone.
    constexpr int rounds = 40;
    // Held through pointers so each record keeps its address while the vector grows, since the end
    // procedure holds that address.
    std::vector<std::unique_ptr<EndRecord>> records;
    std::vector<HSTREAM> streams;
    for (int round = 0; round < rounds; ++round) {
        const HSTREAM stream = createStream(fixture("tiny.wav"));
        QVERIFY(stream != 0);
        records.push_back(std::make_unique<EndRecord>());
        BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, recordEnd, records.back().get());
        streams.push_back(stream);
        // Playing each new stream also halts the previous round's stream, adding another race with
        // its end.
        QVERIFY(BASS_ChannelPlay(stream, true));
        QTest::qWait(round % 5 * 6);
        if (round % 3 == 0)
            BASS_ChannelStop(stream);
        else if (round % 3 == 1)
            BASS_ChannelPlay(stream, true);
    }
    // The last stream must have stopped before the output is freed.
    QTRY_COMPARE_WITH_TIMEOUT(BASS_ChannelIsActive(streams.back()), BASS_ACTIVE_STOPPED, endTimeoutMs);
    QVERIFY(BASS_Free());
    for (int round = 0; round < rounds; ++round) {
        // A stream may end once or not at all, since stops and halts report no end, but never
        // twice and never with another handle.
        QVERIFY2(records[round]->calls <= 1, qPrintable(QString("round %1").arg(round)));
        if (records[round]->calls == 1)
            QCOMPARE(records[round]->channel.load(), streams[round]);
    }
}

void TestAudioCalls::cancelledCreationGivesUp()
{
    QVERIFY(openOutput());
    std::atomic<bool> cancelled{true};
    const DWORD flags = BASS_UNICODE | BASS_STREAM_AUTOFREE;
    // A flag already set makes the creation give up with BASS_ERROR_CANCEL; cleared, the same call
    // gives a playable stream.
    QCOMPARE(StreamCreateFileCancellable(fixture("short.wav"), flags, cancelled), HSTREAM(0));
    QCOMPARE(BASS_ErrorGetCode(), BASS_ERROR_CANCEL);
    cancelled = false;
    const HSTREAM stream = StreamCreateFileCancellable(fixture("short.wav"), flags, cancelled);
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
}

// A decoder that takes a whole file into memory (module files are read whole) is busy for a while
// with a large one. BASS_Free neither waits for it nor leaves anything of it behind: the creation
// fails, and the output can be opened again and plays.
void TestAudioCalls::freeDoesNotWaitForACreation()
{
    QFile large(fixture("large.mod"));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize(256 * 1024 * 1024)); // sparse: no disk space taken
    large.close();
    QVERIFY(openOutput());
    // Nonzero, so the check for 0 shows the creation thread wrote it.
    HSTREAM created = 1;
    int error = BASS_OK;
    // The creation runs on its own thread while this one frees the output.
    std::thread creation([&] {
        created = createStream(fixture("large.mod"));
        error = BASS_ErrorGetCode();
    });
    QVERIFY(BASS_Free());
    creation.join();
    // Whether the free came before or during the creation, the creation fails with
    // BASS_ERROR_INIT.
    QCOMPARE(created, HSTREAM(0));
    QCOMPARE(error, BASS_ERROR_INIT);

    QVERIFY(openOutput());
    const HSTREAM stream = createStream(fixture("short.wav"));
    QVERIFY(stream != 0);
    QVERIFY(BASS_ChannelPlay(stream, true));
    QVERIFY(BASS_Free());
    // The second free fails, so the abandoned creation left no output open.
    QVERIFY(!BASS_Free());
}

QTEST_GUILESS_MAIN(TestAudioCalls)
#include "tst_audio_calls.moc"
