// A real note on a private X display: typed text reaches its files, the window is fully opaque,
// the close button ends it at once, and its geometry and type are kept for the next note.
#include "common/IniFile.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using WindowQuery = E2eSession::WindowQuery;

class TestE2eNote : public QObject
{
    Q_OBJECT
private slots:
    void typeThenTrashWithTheMouse();
    void sessionEndSavesTheSettings();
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

} // namespace

void TestE2eNote::typeThenTrashWithTheMouse()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *note = session.startProgram(QStringLiteral("Pindra"));
    QVERIFY2(note, qPrintable(session.errorString()));
    const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(note->processId()));
    QVERIFY2(window != 0, qPrintable(session.errorString()));

    QVERIFY(E2eSession::waitUntil([&] {
        return session.windowProperty(window, QStringLiteral("_NET_WM_WINDOW_OPACITY")) ==
               std::optional<QString>(QStringLiteral("4294967295"));
    }));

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
    // The close button sits at the top right corner, 2 pixels in from the right edge.
    QElapsedTimer sinceClick;
    sinceClick.start();
    QVERIFY2(session.click(geometry->right() - 13, geometry->top() + 12), qPrintable(session.errorString()));
    QVERIFY(note->waitForFinished(5000));
    QVERIFY2(sinceClick.elapsed() < 1000, qPrintable(QString::number(sinceClick.elapsed())));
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
    QProcess *note = session.startProgram(QStringLiteral("Pindra"));
    QVERIFY2(note, qPrintable(session.errorString()));
    const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(note->processId()));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), -1);

    note->terminate();
    QVERIFY(note->waitForFinished(5000));
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    QCOMPARE(StoredSetting(session, QStringLiteral("Width")), 322);
    QCOMPARE(StoredSetting(session, QStringLiteral("DefaultNoteType")), 3);
}

QTEST_GUILESS_MAIN(TestE2eNote)
#include "tst_e2e_note.moc"
