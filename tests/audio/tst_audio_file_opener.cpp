// Sound files made streams off the caller's thread: the result comes back on the thread that
// asked, an open that is no longer wanted is dropped with whatever it made, and nobody waits for
// an open to give up.
#include "common/audio/Audio.h"
#include "common/audio/SoundFileOpener.h"
#include "tests/support/HeldSoundOpens.h"
#include "tests/support/WavFixture.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>
#include <thread>

using namespace pindra;

namespace {

constexpr int timeoutMs = 10000;

bool isLive(HSTREAM stream)
{
    BASS_ChannelGetLevel(stream);
    return BASS_ErrorGetCode() != BASS_ERROR_HANDLE;
}

} // namespace

class TestAudioFileOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOffThisThreadAndAnswersOnIt();
    void failureComesBackWithItsError_data();
    void failureComesBackWithItsError();
    void newOpenDropsTheOneBefore();
    void cancelledOpenIsDroppedWithItsStream();
    void deletedOpenerWaitsForNothing();

private:
    QString fixture(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestAudioFileOpener::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(WavFixture::writeToneWav(fixture("long.wav"), 30));
    QVERIFY(WavFixture::writeBytes(fixture("junk.wav"), QByteArray(4096, 'j')));
}

void TestAudioFileOpener::init()
{
    QVERIFY(BASS_Init(1, 44100, 0, nullptr, nullptr));
}

void TestAudioFileOpener::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(SoundFileOpener::runningThreads(), 0, timeoutMs);
    BASS_Free();
}

void TestAudioFileOpener::opensOffThisThreadAndAnswersOnIt()
{
    HeldSoundOpens made;
    SoundFileOpener opener;
    std::optional<OpenedSound> answer;
    std::thread::id answeredOn;
    opener.open(fixture("long.wav"), [&](const OpenedSound &opened) {
        answer = opened;
        answeredOn = std::this_thread::get_id();
    });
    QVERIFY(opener.isOpening());
    QVERIFY(!answer); // never at once, even for a small file
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), timeoutMs);
    QVERIFY(!opener.isOpening());
    QCOMPARE(answeredOn, std::this_thread::get_id());
    QCOMPARE(made.threads().size(), 1);
    QVERIFY(made.threads().front() != std::this_thread::get_id());
    QVERIFY(answer->stream != 0);
    QCOMPARE(answer->stream, made.made().front());
    QVERIFY(BASS_ChannelPlay(answer->stream, true));
    QCOMPARE(BASS_ChannelIsActive(answer->stream), BASS_ACTIVE_PLAYING);
}

void TestAudioFileOpener::failureComesBackWithItsError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("outputOpen");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing.wav" << true << BASS_ERROR_FILEOPEN;
    QTest::newRow("not a sound") << "junk.wav" << true << BASS_ERROR_FILEFORM;
    QTest::newRow("no output") << "long.wav" << false << BASS_ERROR_INIT;
}

void TestAudioFileOpener::failureComesBackWithItsError()
{
    QFETCH(QString, name);
    QFETCH(bool, outputOpen);
    QFETCH(int, error);
    if (!outputOpen)
        BASS_Free();
    SoundFileOpener opener;
    std::optional<OpenedSound> answer;
    opener.open(fixture(name), [&](const OpenedSound &opened) { answer = opened; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), timeoutMs);
    QCOMPARE(answer->stream, HSTREAM(0));
    QCOMPARE(answer->error, error);
}

void TestAudioFileOpener::newOpenDropsTheOneBefore()
{
    HeldSoundOpens opens(true);
    SoundFileOpener opener;
    QStringList answered;
    opener.open(fixture("long.wav"), [&](const OpenedSound &) { answered << "first"; });
    QVERIFY(opens.waitUntilHolding());
    opener.open(fixture("long.wav"), [&](const OpenedSound &) { answered << "second"; });
    opens.release();
    QTRY_COMPARE_WITH_TIMEOUT(SoundFileOpener::runningThreads(), 0, timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(answered, QStringList{"second"}, timeoutMs);
    QCOMPARE(opens.opens(), 2);
}

// An open cancelled after its stream was made, but before the answer came: the stream goes.
void TestAudioFileOpener::cancelledOpenIsDroppedWithItsStream()
{
    HeldSoundOpens made;
    SoundFileOpener opener;
    bool answered = false;
    opener.open(fixture("long.wav"), [&](const OpenedSound &) { answered = true; });
    // Waited for without handling events, which would deliver the answer before the cancel.
    QDeadlineTimer deadline(timeoutMs);
    while (SoundFileOpener::runningThreads() != 0 && !deadline.hasExpired())
        QThread::msleep(5);
    QCOMPARE(SoundFileOpener::runningThreads(), 0);
    QCOMPARE(made.made().size(), 1);
    QVERIFY(made.made().front() != 0);
    opener.cancel(); // the answer is posted, not yet delivered
    QVERIFY(!opener.isOpening());
    QCoreApplication::processEvents();
    QVERIFY(!answered);
    QVERIFY(!isLive(made.made().front()));
}

// Deleting an opener while its file is still being opened returns at once; the thread gives up,
// frees what it made and ends by itself.
void TestAudioFileOpener::deletedOpenerWaitsForNothing()
{
    HeldSoundOpens opens(true);
    bool answered = false;
    auto opener = std::make_unique<SoundFileOpener>();
    opener->open(fixture("long.wav"), [&](const OpenedSound &) { answered = true; });
    QVERIFY(opens.waitUntilHolding());
    opener.reset();
    QCOMPARE(SoundFileOpener::runningThreads(), 1);
    opens.release();
    QTRY_COMPARE_WITH_TIMEOUT(SoundFileOpener::runningThreads(), 0, timeoutMs);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(TestAudioFileOpener)
#include "tst_audio_file_opener.moc"
