/*
 * Checks AudioStreamTable with fake decoder pointers and no audio output. Streams are added with a
 * flag for whether they free themselves at their end, and get handles that skip 0 and are not
 * handed out again right away. One stream at a time holds the current slot. finishCurrent reports
 * that stream's end together with its end syncs, and for a self-freeing stream it also removes the
 * stream and hands back the decoder to free. detachCurrent, remove and removeAll each leave
 * nothing for finishCurrent to report.
 */
#include "common/audio/AudioStreamTable.h"

#include <QTest>

using namespace pindra;

namespace {

// The table never looks into the decoders; distinct addresses are enough.
Mix_Music *fakeMusic(int n)
{
    // Sixteen bytes give sixteen distinct addresses, for n from 0 to 15.
    static char storage[16];
    return reinterpret_cast<Mix_Music *>(&storage[n]);
}

// Never called here; the tests check only that syncs are recorded and returned.
void noEnd(HSYNC, DWORD, DWORD, void *) {}

} // namespace

class TestAudioStreamTable : public QObject
{
    Q_OBJECT

private slots:
    void handlesAreNotReusedSoon();
    void handleCountersSkipZeroWhenTheyWrap();
    void endOfSelfFreeingStreamRemovesIt();
    void endOfKeptStreamLeavesItLive();
    void detachedOrRemovedStreamReportsNoEnd();
};

void TestAudioStreamTable::handlesAreNotReusedSoon()
{
    AudioStreamTable table;
    // true marks a stream that frees itself at its end.
    const HSTREAM first = table.add(fakeMusic(0), true);
    QVERIFY(first != 0);
    QCOMPARE(table.remove(first), fakeMusic(0));
    const HSTREAM second = table.add(fakeMusic(1), true);
    // The freed handle is not given to the next stream, so a stale handle cannot reach a new
    // stream.
    QVERIFY(second != first);
    QVERIFY(!table.contains(first));
    // Removing an unknown handle returns nullptr and changes nothing.
    QCOMPARE(table.remove(first), nullptr);
    QCOMPARE(table.music(second), fakeMusic(1));
}

void TestAudioStreamTable::handleCountersSkipZeroWhenTheyWrap()
{
    // The argument is where the handle counters start, here at the top of the 32-bit range.
    AudioStreamTable table(0xffffffff);
    const HSTREAM last = table.add(fakeMusic(0), false);
    QCOMPARE(last, HSTREAM(0xffffffff));
    // After 0xffffffff the counter wraps to 1, skipping 0, which the tests treat as no handle.
    QCOMPARE(table.add(fakeMusic(1), false), HSTREAM(1));
    // The sync counter starts at the same value and wraps the same way.
    QCOMPARE(table.addEndSync(last, noEnd, nullptr), HSYNC(0xffffffff));
    QCOMPARE(table.addEndSync(last, noEnd, nullptr), HSYNC(1));
}

void TestAudioStreamTable::endOfSelfFreeingStreamRemovesIt()
{
    AudioStreamTable table;
    const HSTREAM stream = table.add(fakeMusic(0), true);
    int user = 0;
    const HSYNC sync = table.addEndSync(stream, noEnd, &user);
    QVERIFY(sync != 0);
    table.setCurrent(stream);
    QVERIFY(table.isPlaying(stream));

    // The result holds the stream, the decoder to free, and each end sync with its handle and user
    // pointer.
    const auto ended = table.finishCurrent();
    QVERIFY(ended);
    QCOMPARE(ended->stream, stream);
    QCOMPARE(ended->musicToFree, fakeMusic(0));
    QCOMPARE(ended->syncs.size(), size_t(1));
    QCOMPARE(ended->syncs.front().handle, sync);
    QCOMPARE(ended->syncs.front().user, static_cast<void *>(&user));
    // A self-freeing stream leaves the table and the current slot, so a second finishCurrent
    // reports nothing.
    QVERIFY(!table.contains(stream));
    QCOMPARE(table.current(), HSTREAM(0));
    QVERIFY(!table.finishCurrent());
}

void TestAudioStreamTable::endOfKeptStreamLeavesItLive()
{
    AudioStreamTable table;
    const HSTREAM stream = table.add(fakeMusic(0), false);
    table.addEndSync(stream, noEnd, nullptr);
    table.setCurrent(stream);

    const auto ended = table.finishCurrent();
    QVERIFY(ended);
    // A kept stream hands back no decoder to free; it stays in the table but is no longer playing.
    QCOMPARE(ended->musicToFree, nullptr);
    QVERIFY(table.contains(stream));
    QVERIFY(!table.isPlaying(stream));

    table.setCurrent(stream);
    // Its end sync survives the first end, so playing it again reports the same single sync.
    QCOMPARE(table.finishCurrent()->syncs.size(), size_t(1));
}

void TestAudioStreamTable::detachedOrRemovedStreamReportsNoEnd()
{
    AudioStreamTable table;
    const HSTREAM first = table.add(fakeMusic(0), true);
    const HSTREAM second = table.add(fakeMusic(1), true);
    table.setCurrent(first);
    // Detaching returns the current handle and empties the slot without ending or removing the
    // stream.
    QCOMPARE(table.detachCurrent(), first);
    QVERIFY(!table.isPlaying(first));
    QVERIFY(!table.finishCurrent());
    QVERIFY(table.contains(first));

    table.setCurrent(second);
    table.setCurrent(first); // a newer stream takes the slot
    // Setting a new current stream takes the slot from the old one, which no longer counts as
    // playing.
    QVERIFY(!table.isPlaying(second));
    QCOMPARE(table.remove(first), fakeMusic(0));
    // Removing the current stream also empties the slot.
    QCOMPARE(table.current(), HSTREAM(0));
    QVERIFY(!table.finishCurrent());

    table.setCurrent(second);
    // Only the second stream is still in the table; removeAll returns it and leaves nothing
    // current.
    const auto all = table.removeAll();
    QCOMPARE(all.size(), size_t(1));
    QVERIFY(!table.finishCurrent());
}

QTEST_GUILESS_MAIN(TestAudioStreamTable)
#include "tst_audio_stream_table.moc"
