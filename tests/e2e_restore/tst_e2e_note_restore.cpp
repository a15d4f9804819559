// Notes open when the desktop session ends come back with the next session's tray host: a red
// note with text and a green one in alarm mode come back at their places with their types and the
// time they had left; a trashed one does not, and none comes back twice.
#include "common/settings/IniFile.h"
#include "common/settings/RestoreRecordFile.h"
#include "tests/e2e/E2eSession.h"
#include "tests/support/WavFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

using namespace pindra;

using WindowQuery = E2eSession::WindowQuery;

class TestE2eNoteRestore : public QObject
{
    Q_OBJECT
private slots:
    void notesComeBackAfterTheSessionEnds_data();
    void notesComeBackAfterTheSessionEnds();
    void twoHoursLaterOnlyTheAlarmComesBackSounding();
};

namespace {

const QString configuration = QStringLiteral("Configuration");

// Pairs a record's file path with its parsed content, so a test can check that a restored note
// rewrote the same file.
struct RecordedNote
{
    QString path;
    RestoreRecord record;
};

QString RestoreFolder(const E2eSession &session)
{
    // The restore records live in a Restore folder under the config path; only its .ini files are
    // read.
    return session.configPath() + QStringLiteral("Restore/");
}

// The whole records in the restore folder, by file name.
QList<RecordedNote> Records(const E2eSession &session)
{
    QList<RecordedNote> records;
    const QDir folder(RestoreFolder(session));
    // Sorted by name, so two reads of the same folder list the records in the same order.
    for (const QString &name : folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        // A file whose content RestoreRecord::Load does not accept is skipped, so the sizes the
        // tests wait for count only loaded records.
        if (const std::optional<RestoreRecord> record =
                RestoreRecord::Load(IniFile(folder.filePath(name)).Read()))
            records.append({folder.filePath(name), *record});
    }
    return records;
}

std::optional<RecordedNote> RecordOfType(const QList<RecordedNote> &records, int type)
{
    // Answers the first record with that note type; the first test gives its two notes different
    // types (3 and 2) so that the type alone tells them apart.
    for (const RecordedNote &note : records) {
        if (note.record.noteType == type)
            return note;
    }
    return std::nullopt;
}

// The next note starts with this place and type, as a note that ended there left them.
void PrepareNextNote(const E2eSession &session, QPoint place, int type)
{
    IniFile settings(session.configPath() + QStringLiteral("Pindra.ini"));
    // The three keys are gathered in one IniChanges and handed to the file in a single Write.
    IniChanges changes;
    changes.WriteInteger(configuration, QStringLiteral("Left"), place.x());
    changes.WriteInteger(configuration, QStringLiteral("Top"), place.y());
    changes.WriteInteger(configuration, QStringLiteral("DefaultNoteType"), type);
    settings.Write(changes);
}

// The library that moves a program's wall clock (Debian's faketime package).
const QString FakeTimeLibrary = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");

qint64 WallSeconds()
{
    // Seconds since the epoch, on the same scale as a record's writtenAt and deadline, which the
    // checks below compare and subtract.
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

void TestE2eNoteRestore::notesComeBackAfterTheSessionEnds_data()
{
    // Both rows end the first session, once by stopping the programs before the display and once
    // by taking the display away under them.
    QTest::addColumn<bool>("displayGoesFirst");
    QTest::newRow("programs get SIGTERM, then the display goes") << false;
    QTest::newRow("the display goes first") << true;
}

void TestE2eNoteRestore::notesComeBackAfterTheSessionEnds()
{
    QFETCH(bool, displayGoesFirst);
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.configPath()));

    const QPoint redPlace(100, 120);
    // Red is note type 3 at 100,120; typing gives it a text file, which its record must name.
    PrepareNextNote(session, redPlace, 3);
    const auto red = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(red.window != 0, qPrintable(session.errorString()));
    QVERIFY2(session.typeText(red.window, QStringLiteral("call back")), qPrintable(session.errorString()));

    const QPoint greenPlace(520, 340);
    PrepareNextNote(session, greenPlace, 2);
    const auto green = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(green.window != 0, qPrintable(session.errorString()));
    const std::optional<QRect> greenGeometry = session.windowGeometry(green.window);
    QVERIFY2(greenGeometry, qPrintable(session.errorString()));
    QCOMPARE(greenGeometry->topLeft(), greenPlace);
    // The alarm button sits 86 pixels right and 12 down from the note's top left, as in the other
    // note tests.
    const QPoint alarmButton = greenGeometry->topLeft() + QPoint(86, 12);
    QVERIFY2(session.click(alarmButton.x(), alarmButton.y()), qPrintable(session.errorString()));

    PrepareNextNote(session, QPoint(800, 600), 1);
    const auto trashed = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(trashed.window != 0, qPrintable(session.errorString()));
    const std::optional<QRect> trashedGeometry = session.windowGeometry(trashed.window);
    QVERIFY2(trashedGeometry, qPrintable(session.errorString()));
    // The close button 13 pixels in from the right trashes this third note, which must leave no
    // record behind.
    QVERIFY2(session.click(trashedGeometry->right() - 13, trashedGeometry->top() + 12),
             qPrintable(session.errorString()));
    QVERIFY(trashed.process->waitForFinished(5000));

    // Each record follows its note's changes once they settle: the alarm's too.
    QList<RecordedNote> before;
    // Waits for exactly two loadable records, red's and green's, with green already in alarm mode;
    // on a timeout the message shows how many records were seen.
    QVERIFY2(E2eSession::waitUntil([&] {
                 before = Records(session);
                 const std::optional<RecordedNote> greenRecord = RecordOfType(before, 2);
                 return before.size() == 2 && RecordOfType(before, 3) && greenRecord &&
                        greenRecord->record.alarmMode;
             }),
             qPrintable(QString::number(Records(session).size())));
    const RecordedNote redBefore = *RecordOfType(before, 3);
    const RecordedNote greenBefore = *RecordOfType(before, 2);
    QVERIFY(!redBefore.record.alarmMode);
    // The red record must name a text file that exists, since its note's typed text was saved.
    QVERIFY(QFileInfo::exists(redBefore.record.textFile));

    if (displayGoesFirst) {
        // With the display gone the notes end on their own; the records are only checked once no
        // note process is left.
        session.stopDisplay();
        QVERIFY(E2eSession::waitUntil([&] { return session.pidsOf(QStringLiteral("Pindra")).isEmpty(); }));
    } else {
        QVERIFY(session.stopPrograms());
        session.stopDisplay();
    }
    // Either way of ending keeps exactly the two records.
    QCOMPARE(Records(session).size(), 2);

    QVERIFY2(session.startNewDisplay({}), qPrintable(session.errorString()));
    // Taken before the host starts, so any record rewritten by a restored note carries a writtenAt
    // at or after this second.
    const qint64 hostStart = WallSeconds();
    QVERIFY2(session.startProgram(QStringLiteral("Lumora")), qPrintable(session.errorString()));
    QList<qint64> notes;
    QVERIFY(E2eSession::waitUntil([&] {
        notes = session.pidsOf(QStringLiteral("Pindra"));
        // Exactly two notes come back: the trashed one has no record to restore it.
        return notes.size() == 2;
    }));

    QList<QPoint> places;
    for (qint64 pid : notes) {
        const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(pid));
        QVERIFY2(window != 0, qPrintable(session.errorString()));
        const std::optional<QRect> geometry = session.windowGeometry(window);
        QVERIFY2(geometry, qPrintable(session.errorString()));
        places.append(geometry->topLeft());
    }
    QVERIFY2(places.contains(redPlace) && places.contains(greenPlace),
             qPrintable(QStringLiteral("%1,%2 %3,%4")
                            .arg(places[0].x())
                            .arg(places[0].y())
                            .arg(places[1].x())
                            .arg(places[1].y())));

    // The notes took their records over and wrote them again, under the same names.
    QList<RecordedNote> after;
    // Waits until both records were written again in this session, which tells rewritten records
    // from the ones the first session left.
    QVERIFY(E2eSession::waitUntil([&] {
        after = Records(session);
        return after.size() == 2 && std::all_of(after.cbegin(), after.cend(), [&](const RecordedNote &note) {
                   return note.record.writtenAt >= hostStart;
               });
    }));
    for (const RecordedNote &earlier : {redBefore, greenBefore}) {
        const std::optional<RecordedNote> now = RecordOfType(after, earlier.record.noteType);
        QVERIFY(now);
        // The same path means the restored note took over its old record file instead of writing a
        // new one.
        QCOMPARE(now->path, earlier.path);
        QCOMPARE(now->record.alarmMode, earlier.record.alarmMode);
        // The red note reopened its text file; the green one had no text, and takes a new name.
        if (earlier.record.noteType == 3)
            QCOMPARE(now->record.textFile, earlier.record.textFile);
        QCOMPARE(QPoint(now->record.left, now->record.top),
                 earlier.record.noteType == 3 ? redPlace : greenPlace);
        // The time spent away counts; a few seconds of slack for the counting.
        const qint64 expected = earlier.record.deadline - now->record.writtenAt;
        QVERIFY2(qAbs(now->record.remainingSeconds - expected) <= 3,
                 qPrintable(
                     QStringLiteral("%1 left, %2 expected").arg(now->record.remainingSeconds).arg(expected)));
    }
    // Still two note processes at the end, so neither note was started twice.
    QCOMPARE(session.pidsOf(QStringLiteral("Pindra")).size(), 2);
}

// The next session starts two hours after the last one ended: the red note's hour ran out, and
// only the one in alarm mode comes back, sounding at once.
void TestE2eNoteRestore::twoHoursLaterOnlyTheAlarmComesBackSounding()
{
    // The test needs the faketime library to move the second session's wall clock, and is skipped
    // where it is missing.
    if (!QFileInfo::exists(FakeTimeLibrary))
        QSKIP("libfaketime is not installed (Debian package faketime)");
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.configPath()));
    const QString sound = session.homePath() + QStringLiteral("alarm.wav");
    QVERIFY(WavFixture::writeToneWav(sound, 0.3));
    IniFile(session.configPath() + QStringLiteral("Lumora.ini"))
        .WriteString(configuration, QStringLiteral("AlertFile"), sound);
    const QString played = session.homePath() + QStringLiteral("played.raw");
    // SDL's disk audio driver writes what is played into played.raw, where the sound bursts are
    // counted.
    session.setEnvironmentVariable(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    session.setEnvironmentVariable(QStringLiteral("SDL_DISKAUDIOFILE"), played);

    const QPoint alarmPlace(100, 120);
    PrepareNextNote(session, alarmPlace, 3);
    const auto alarm = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(alarm.window != 0, qPrintable(session.errorString()));
    const std::optional<QRect> alarmGeometry = session.windowGeometry(alarm.window);
    QVERIFY2(alarmGeometry, qPrintable(session.errorString()));
    const QPoint alarmButton = alarmGeometry->topLeft() + QPoint(86, 12);
    QVERIFY2(session.click(alarmButton.x(), alarmButton.y()), qPrintable(session.errorString()));
    // The plain note is type 3 as well, so the alarm note is found by its alarmMode flag, not by
    // its type.
    PrepareNextNote(session, QPoint(520, 340), 3);
    const auto plain = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(plain.window != 0, qPrintable(session.errorString()));

    QVERIFY(E2eSession::waitUntil([&] {
        const QList<RecordedNote> records = Records(session);
        return records.size() == 2 &&
               std::any_of(records.cbegin(), records.cend(),
                           [](const RecordedNote &note) { return note.record.alarmMode; });
    }));
    QVERIFY(session.stopPrograms());
    // Nothing sounded in the first session: either no audio file was written or it holds no
    // bursts.
    QVERIFY(!QFileInfo::exists(played) || WavFixture::countSoundBursts(*session.readFile(played), 2048) == 0);

    QVERIFY2(session.startNewDisplay({}), qPrintable(session.errorString()));
    // Only the wall clock moves on; the boot clock and Qt's timers keep the real time.
    session.setEnvironmentVariable(QStringLiteral("LD_PRELOAD"), FakeTimeLibrary);
    // In the sanitizer build the preloaded library comes before AddressSanitizer's runtime, which
    // refuses to start unless told that this order is intended.
    const QString asanOptions = qEnvironmentVariable("ASAN_OPTIONS");
    // Appends the flag to any existing options with a colon, so detect_leaks=0 becomes
    // detect_leaks=0:verify_asan_link_order=0.
    session.setEnvironmentVariable(QStringLiteral("ASAN_OPTIONS"),
                                   asanOptions + (asanOptions.isEmpty() ? "" : ":") +
                                       QStringLiteral("verify_asan_link_order=0"));
    // 7200 seconds is the two hours of the test's name.
    session.setEnvironmentVariable(QStringLiteral("FAKETIME"), QStringLiteral("+7200"));
    session.setEnvironmentVariable(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    QVERIFY2(session.startProgram(QStringLiteral("Lumora")), qPrintable(session.errorString()));

    QList<qint64> notes;
    QVERIFY(E2eSession::waitUntil([&] {
        notes = session.pidsOf(QStringLiteral("Pindra"));
        // One note and one record: the plain note's record is gone and that note does not come
        // back.
        return notes.size() == 1 && Records(session).size() == 1;
    }));
    const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(notes[0]));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    // The one note back is the alarm note, at its old place.
    QCOMPARE(session.windowGeometry(window)->topLeft(), alarmPlace);
    const RecordedNote left = Records(session)[0];
    QVERIFY(left.record.alarmMode);
    auto bursts = [&] {
        return WavFixture::countSoundBursts(session.readFile(played).value_or(QByteArray()), 2048);
    };
    // At least two bursts within 15 seconds show the restored alarm sounding without any click.
    QVERIFY2(E2eSession::waitUntil([&] { return bursts() >= 2; }, 15000),
             qPrintable(QString::number(bursts())));
    QCOMPARE(session.pidsOf(QStringLiteral("Pindra")).size(), 1);
}

QTEST_GUILESS_MAIN(TestE2eNoteRestore)
#include "tst_e2e_note_restore.moc"
