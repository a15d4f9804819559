// A real note on a private X display: typed text reaches its files, the window is fully opaque,
// the close button ends it at once, its geometry and type are kept for the next note, its own
// surface moves and resizes it, and in alarm mode it sounds until it is trashed.
#include "common/settings/IniFile.h"
#include "tests/e2e/E2eSession.h"
#include "tests/support/WavFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace pindra;

using WindowQuery = E2eSession::WindowQuery;

class TestE2eNote : public QObject
{
    Q_OBJECT
private slots:
    void typeThenTrashWithTheMouse();
    void sessionEndSavesTheSettings();
    void surfaceDragsResizeAndMoveTheNote();
    void alarmSoundsUntilTrashed();
    void sigtermEndsANoteWhoseSettingsCannotBeSaved();
    void sigtermEndsANoteWhileItsSaveErrorIsShown();
};

namespace {

const QString configuration = QStringLiteral("Configuration");

QStringList NoteFiles(const E2eSession &session, const QString &pattern)
{
    return QDir(session.notesPath()).entryList({pattern}, QDir::Files);
}

int StoredSetting(const E2eSession &session, const QString &key)
{
    return IniFile(session.configPath() + QStringLiteral("Pindra.ini")).ReadInteger(configuration, key, -1);
}

bool IsFullyOpaque(E2eSession &session, E2eSession::WindowId window)
{
    return session.windowProperty(window, QStringLiteral("_NET_WM_WINDOW_OPACITY")) ==
           std::optional<QString>(QStringLiteral("4294967295"));
}

// Presses at from, drags the pointer to to in two steps, and lets go.
bool Drag(E2eSession &session, QPoint from, QPoint to)
{
    const QPoint halfway = from + (to - from) / 2;
    return session.mouseDown(from.x(), from.y()) && session.mouseMove(halfway.x(), halfway.y()) &&
           session.mouseMove(to.x(), to.y()) && session.mouseUp();
}

bool GeometryBecomes(E2eSession &session, E2eSession::WindowId window, const QRect &expected)
{
    return E2eSession::waitUntil(
        [&] { return session.windowGeometry(window) == std::optional<QRect>(expected); });
}

} // namespace

void TestE2eNote::typeThenTrashWithTheMouse()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));

    QVERIFY(E2eSession::waitUntil([&] { return IsFullyOpaque(session, window); }));

    QVERIFY2(session.typeText(window, QStringLiteral("hi")), qPrintable(session.errorString()));
    QStringList texts;
    QVERIFY(E2eSession::waitUntil([&] {
        texts = NoteFiles(session, QStringLiteral("*.txt"));
        return texts.size() == 1 && session.readFile(session.notesPath() + texts[0]) ==
                                        std::optional<QByteArray>(QByteArray("\xFF\xFE"
                                                                             "h\0i\0",
                                                                             6));
    }));
    QVERIFY(QRegularExpression(QStringLiteral(R"(^\d{4}\.\d\d\.\d\d \d\d-\d\d-\d\d\.txt$)"))
                .match(texts[0])
                .hasMatch());
    const QString parameters = session.notesPath() + texts[0].chopped(4) + QStringLiteral(".npm");
    QCOMPARE(IniFile(parameters).ReadInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), -1),
             65535);

    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY2(geometry, qPrintable(session.errorString()));
    // The close button sits at the top right corner, 2 pixels in from the right edge. The note
    // fades out within one timer event and ends; how fast that is belongs in a benchmark.
    QVERIFY2(session.click(geometry->right() - 13, geometry->top() + 12), qPrintable(session.errorString()));
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    QCOMPARE(note->exitCode(), 0);

    QCOMPARE(StoredSetting(session, QStringLiteral("Left")), geometry->left());
    QCOMPARE(StoredSetting(session, QStringLiteral("Top")), geometry->top());
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), 322);
    QCOMPARE(StoredSetting(session, QStringLiteral("Height")), 124);
    QCOMPARE(StoredSetting(session, QStringLiteral("DefaultNoteType")), 1);
    // The note's end leaves its files as the last key release wrote them.
    QCOMPARE(NoteFiles(session, QStringLiteral("*.txt")), texts);
}

void TestE2eNote::sessionEndSavesTheSettings()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.configPath()));
    IniFile(session.configPath() + QStringLiteral("Pindra.ini"))
        .WriteInteger(configuration, QStringLiteral("DefaultNoteType"), 3);
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), -1);

    note->terminate();
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), 322);
    QCOMPARE(StoredSetting(session, QStringLiteral("DefaultNoteType")), 3);
}

// No window manager runs, so the note's own fallback does the resizing and moving.
void TestE2eNote::surfaceDragsResizeAndMoveTheNote()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    const std::optional<QRect> start = session.windowGeometry(window);
    QVERIFY2(start, qPrintable(session.errorString()));
    QCOMPARE(start->size(), QSize(322, 124));

    // The top band, three pixels below the window's edge.
    const QPoint onTopBand = start->topLeft() + QPoint(40, 3);
    QVERIFY2(Drag(session, onTopBand, onTopBand + QPoint(0, -40)), qPrintable(session.errorString()));
    const QRect resized = start->adjusted(0, -40, 0, 0);
    QVERIFY(GeometryBecomes(session, window, resized));

    // The remaining-time label belongs to the move area.
    const QPoint onLabel = resized.topLeft() + QPoint(40, 15);
    QVERIFY2(Drag(session, onLabel, onLabel + QPoint(60, 50)), qPrintable(session.errorString()));
    QVERIFY(GeometryBecomes(session, window, resized.translated(60, 50)));

    note->terminate();
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(StoredSetting(session, QStringLiteral("Top")), resized.top() + 50);
    QCOMPARE(StoredSetting(session, QStringLiteral("Height")), resized.height());
}

void TestE2eNote::alarmSoundsUntilTrashed()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const QString sound = session.homePath() + QStringLiteral("alarm.wav");
    QVERIFY(WavFixture::writeToneWav(sound, 0.3));
    QVERIFY(QDir().mkpath(session.configPath()));
    IniFile(session.configPath() + QStringLiteral("Lumora.ini"))
        .WriteString(configuration, QStringLiteral("AlertFile"), sound);
    const QString played = session.homePath() + QStringLiteral("played.raw");
    session.setEnvironmentVariable(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    session.setEnvironmentVariable(QStringLiteral("SDL_DISKAUDIOFILE"), played);

    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    QVERIFY(E2eSession::waitUntil([&] { return IsFullyOpaque(session, window); }));
    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY2(geometry, qPrintable(session.errorString()));

    // The alarm button's click saves the note's parameters, which shows that it arrived.
    const QPoint alarmButton = geometry->topLeft() + QPoint(86, 12);
    QVERIFY2(session.click(alarmButton.x(), alarmButton.y()), qPrintable(session.errorString()));
    QVERIFY(E2eSession::waitUntil([&] { return NoteFiles(session, QStringLiteral("*.npm")).size() == 1; }));

    // Click the slider's handle (at its right end, as the note is new) and send it to its start:
    // the end of the note's time.
    const QPoint sliderHandle = geometry->topLeft() + QPoint(290, 12);
    QVERIFY2(session.click(sliderHandle.x(), sliderHandle.y()), qPrintable(session.errorString()));
    QVERIFY2(session.key(window, QStringLiteral("Home")), qPrintable(session.errorString()));

    auto bursts = [&] {
        return WavFixture::countSoundBursts(session.readFile(played).value_or(QByteArray()), 2048);
    };
    // A 0.3 s sound started again every second: three playbacks within a few seconds.
    QVERIFY2(E2eSession::waitUntil([&] { return bursts() >= 3; }, 15000),
             qPrintable(QString::number(bursts())));
    QCOMPARE(note->state(), QProcess::Running);
    QVERIFY(IsFullyOpaque(session, window)); // alarm mode keeps the note's look

    const QPoint closeButton(geometry->right() - 13, geometry->top() + 12);
    QVERIFY2(session.click(closeButton.x(), closeButton.y()), qPrintable(session.errorString()));
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    // Nothing plays once the note is gone: no process of the session is left to play, for the
    // sound is played by the note's own process.
    QVERIFY(E2eSession::waitUntil([&] { return session.pidsOf(QStringLiteral("Pindra")).isEmpty(); }));
}

// A session that ends waits for its programs: a box about Pindra.ini on the way out would hold
// the logout up.
void TestE2eNote::sigtermEndsANoteWhoseSettingsCannotBeSaved()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.configPath() + QStringLiteral("Pindra.ini")));
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));

    note->terminate();
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
}

void TestE2eNote::sigtermEndsANoteWhileItsSaveErrorIsShown()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    // A file where the notes folder belongs: no note text can be saved.
    QFile blocker(session.notesPath().chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));

    QVERIFY2(session.typeText(window, QStringLiteral("x")), qPrintable(session.errorString()));
    const WindowQuery ofTheNote = WindowQuery::byPid(note->processId());
    QVERIFY(E2eSession::waitUntil([&] { return session.windows(ofTheNote).size() == 2; }));

    note->terminate();
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    // It ended the ordinary way, saving its settings.
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), 322);
}

QTEST_GUILESS_MAIN(TestE2eNote)
#include "tst_e2e_note.moc"
