// The notes list in the real tray host on a private X display, over notes written by real note
// processes: a middle click on the icon opens it, its rows are newest first (a double click on a
// row starts a note program on that row's file), and closing it writes its settings. Opening it
// over a note that links to a file elsewhere, with a recovery file planted beside it, leaves that
// file alone, and so does the note program that the row opens.
#include "common/settings/IniFile.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/TextFile.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/XProbe.h"
#include "tests/support/EarlierVersionRecord.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pindra;

using WindowId = E2eSession::WindowId;
using WindowQuery = E2eSession::WindowQuery;

namespace {

const QString HostCaption = QStringLiteral("^Pindra Tray Application$");
const QString ListCaption = QStringLiteral("^Pindra$");
const QString NoteCaption = QStringLiteral("^FormNote$");

// Rows of four lines are as tall as the list's fonts make them: about 85 pixels with the usual
// fallback for Tahoma. Below the menu bar (at most about 30 pixels) the list starts 47 pixels down.
constexpr int FirstRowFromTop = 47 + 30 + 25;
constexpr int RowPitch = 85;
// The Close button keeps its place at the bottom right.
constexpr QPoint CloseFromBottomRight(80 - 36, 31 - 11);
// Delete is the first button at the top left, below the menu bar.
constexpr QPoint DeleteFromTopLeft(12 + 36, 25 + 18 + 11);

QStringList NoteFiles(const E2eSession &session)
{
    return QDir(session.notesPath()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

QByteArray CommandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestE2eBrowser : public QObject
{
    Q_OBJECT

private slots:
    void middleClickListsNotesNewestFirstAndCloseSaves();
    void listLeavesAFileBehindAPlantedLinkAlone();
    void deleteOverAHugeNoteKeepsTheHostAnswering();

private:
    struct OpenList
    {
        QProcess *host = nullptr;
        QRect geometry;
    };
    // Starts the host and opens its notes list with a middle click on the icon.
    OpenList OpenNotesList(E2eSession &session);
    // Starts a note, types its text and ends it once the text is on disk; answers the file name.
    QString WriteNoteWithPindra(E2eSession &session, const QString &text);
    // Double-clicks at point and answers the file the note program started by it was given.
    QString EditedFile(E2eSession &session, const QPoint &point);
};

QString TestE2eBrowser::WriteNoteWithPindra(E2eSession &session, const QString &text)
{
    const QStringList before = NoteFiles(session);
    const E2eSession::StartedProgram note = session.startProgramWithWindow(QStringLiteral("Pindra"));
    if (!note.window || !session.typeText(note.window, text))
        return {};
    QString written;
    const bool saved = E2eSession::waitUntil([&] {
        for (const QString &name : NoteFiles(session)) {
            if (before.contains(name))
                continue;
            const std::optional<QByteArray> bytes = session.readFile(session.notesPath() + name);
            if (bytes && QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes->constData() + 2),
                                            (bytes->size() - 2) / 2)
                             .endsWith(text.split(QLatin1Char('\n')).last()))
                written = session.notesPath() + name;
        }
        return !written.isEmpty();
    });
    note.process->terminate();
    note.process->waitForFinished(10000);
    return saved ? written : QString();
}

QString TestE2eBrowser::EditedFile(E2eSession &session, const QPoint &point)
{
    const QList<qint64> before = session.pidsOf(QStringLiteral("Pindra"));
    if (!session.click(point.x(), point.y()) || !session.click(point.x(), point.y()))
        return {};
    qint64 started = 0;
    E2eSession::waitUntil([&] {
        for (qint64 pid : session.pidsOf(QStringLiteral("Pindra"))) {
            if (!before.contains(pid))
                started = pid;
        }
        return started != 0;
    });
    if (!started)
        return {};
    const QList<QByteArray> arguments = CommandLine(started).split('\0');
    // The note window it opens could hide the next row.
    session.waitForWindow({started, NoteCaption, {}});
    QProcess::execute(QStringLiteral("kill"), {QString::number(started)});
    E2eSession::waitUntil([&] { return !session.pidsOf(QStringLiteral("Pindra")).contains(started); });
    return arguments.size() > 1 ? QString::fromLocal8Bit(arguments.at(1)) : QString();
}

TestE2eBrowser::OpenList TestE2eBrowser::OpenNotesList(E2eSession &session)
{
    // With a settings file present the host does not greet a first run with its settings window.
    if (!QDir().mkpath(session.configPath()))
        return {};
    IniFile settings(session.configPath() + QStringLiteral("Lumora.ini"));
    settings.WriteInteger("NoteCount", "Current", 0);
    // The notes this test wrote ended on SIGTERM, as at a session's end; here they stay closed.
    settings.WriteInteger("Configuration", "RestoreNotes", 0);
    OpenList open;
    open.host = session.startProgram(QStringLiteral("Lumora"));
    if (!open.host)
        return {};
    const qint64 hostPid = open.host->processId();
    const WindowQuery splash{hostPid, HostCaption, {}};
    if (!session.waitForWindow(splash) || !session.waitForNoWindow(splash))
        return {};
    const WindowId icon = session.waitForWindow({hostPid, QStringLiteral("^$"), {}});
    if (!icon)
        return {};
    const QPoint iconCentre = session.windowGeometry(icon).value_or(QRect()).center();
    if (!session.click(iconCentre.x(), iconCentre.y(), 2))
        return {};
    const WindowId list = session.waitForWindow({hostPid, ListCaption, {}});
    if (!list)
        return {};
    open.geometry = session.windowGeometry(list).value_or(QRect());
    return open;
}

void TestE2eBrowser::middleClickListsNotesNewestFirstAndCloseSaves()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));

    const QString older = WriteNoteWithPindra(session, QStringLiteral("older\ntwo\nthree\nfour"));
    QVERIFY2(!older.isEmpty(), qPrintable(session.errorString()));
    QTest::qWait(2100); // note dates have 2-second steps
    const QString newer = WriteNoteWithPindra(session, QStringLiteral("newer\ntwo\nthree\nfour"));
    QVERIFY2(!newer.isEmpty(), qPrintable(session.errorString()));

    const OpenList open = OpenNotesList(session);
    QVERIFY2(open.host && open.geometry.isValid(), qPrintable(session.errorString()));
    QProcess *host = open.host;
    const qint64 hostPid = host->processId();
    const QRect geometry = open.geometry;
    QVERIFY(geometry.width() >= 813 && geometry.height() >= 500);

    const QPoint firstRow(geometry.left() + 200, geometry.top() + FirstRowFromTop);
    QString first;
    QVERIFY(E2eSession::waitUntil([&] { return !(first = EditedFile(session, firstRow)).isEmpty(); }, 20000));
    QCOMPARE(first, newer);
    QCOMPARE(EditedFile(session, firstRow + QPoint(0, RowPitch)), older);

    const QPoint close = geometry.bottomRight() - CloseFromBottomRight;
    QVERIFY(session.click(close.x(), close.y()));
    QVERIFY(session.waitForNoWindow({hostPid, ListCaption, {}}));
    const IniFile ini(session.configPath() + QStringLiteral("Lumora.ini"));
    QCOMPARE(ini.ReadInteger("Options", "Notes List View By", -9), 0);
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Width", 0), geometry.width());
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Height", 0), geometry.height());
    QVERIFY(ini.ReadFloat("Options", "Show Notes Date Range From Time", 0) > 40000);
    QCOMPARE(host->state(), QProcess::Running);
}

void TestE2eBrowser::listLeavesAFileBehindAPlantedLinkAlone()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.notesPath()));
    // A file of the user's outside the notes, a note that links to it, and beside the link a recovery
    // file, as a save of that file would leave it had its writer died (one of an earlier version,
    // which names no file, so that only the link gives it away).
    const QString target = session.homePath() + QStringLiteral("target.txt");
    const QByteArray targetBytes = EncodeNoteText(QStringLiteral("the user's own file"));
    QVERIFY(WriteFile(target, targetBytes));
    const QString link = session.notesPath() + QStringLiteral("2024.05.06 07-08-09.txt");
    QVERIFY(QFile::link(target, link));
    const QByteArray record = EarlierVersionRecord(EncodeNoteText(QStringLiteral("planted")));
    QVERIFY(WriteFile(RecoveryFilePath(link), record));

    const OpenList open = OpenNotesList(session);
    QVERIFY2(open.host && open.geometry.isValid(), qPrintable(session.errorString()));
    // Once its row opens a note program on the link, the list has read the folder.
    const QPoint firstRow(open.geometry.left() + 200, open.geometry.top() + FirstRowFromTop);
    QString edited;
    QVERIFY(
        E2eSession::waitUntil([&] { return !(edited = EditedFile(session, firstRow)).isEmpty(); }, 20000));
    QCOMPARE(edited, link);
    QCOMPARE(session.readFile(target), std::optional(targetBytes));
    QCOMPARE(session.readFile(RecoveryFilePath(link)), std::optional(record));
    QCOMPARE(open.host->state(), QProcess::Running);
}

// Delete over a note of 100,000 lines: while its box is made and shown, the host goes on answering
// the desktop's pings (a window manager offers to kill a program that stops), and Cancel keeps the
// note.
void TestE2eBrowser::deleteOverAHugeNoteKeepsTheHostAnswering()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.notesPath()));
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines.append(QStringLiteral("line %1 of a long note").arg(i));
    const QString note = session.notesPath() + QStringLiteral("2024.05.06 07-08-09.txt");
    QVERIFY(WriteFile(note, EncodeNoteText(lines.join(QLatin1Char('\n')))));

    const OpenList open = OpenNotesList(session);
    QVERIFY2(open.host && open.geometry.isValid(), qPrintable(session.errorString()));
    const qint64 hostPid = open.host->processId();
    const WindowId list = session.waitForWindow({hostPid, ListCaption, {}});
    QVERIFY(list);
    const QList<WindowId> before = session.windows(WindowQuery::byPid(hostPid));
    const QPoint firstRow(open.geometry.left() + 200, open.geometry.top() + FirstRowFromTop);
    const QPoint deleteButton = open.geometry.topLeft() + DeleteFromTopLeft;
    // The row is there once the scan is done; until then Delete has nothing to ask about.
    WindowId box = 0;
    int slowest = 0;
    QVERIFY(E2eSession::waitUntil(
        [&] {
            if (!session.click(firstRow.x(), firstRow.y()) ||
                !session.click(deleteButton.x(), deleteButton.y()))
                return false;
            for (int i = 0; i < 10 && !box; ++i) {
                const std::optional<int> answer = e2e::pingRoundTripMs(session.displayName(), list, 3000);
                QTest::qWait(100);
                slowest = std::max(slowest, answer.value_or(1000000));
                for (WindowId window : session.windows(WindowQuery::byPid(hostPid))) {
                    if (!before.contains(window))
                        box = window;
                }
            }
            return box != 0;
        },
        30000));
    QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("the host took %1 ms to answer a ping").arg(slowest)));
    QVERIFY(session.key(box, QStringLiteral("Escape")));
    QVERIFY(
        E2eSession::waitUntil([&] { return !session.windows(WindowQuery::byPid(hostPid)).contains(box); }));
    QVERIFY(QFile::exists(note));
    QCOMPARE(open.host->state(), QProcess::Running);
}

QTEST_MAIN(TestE2eBrowser)
#include "tst_e2e_browser.moc"
