// The note and the tray host: the note counts itself in and out, staggers below the notes already
// open, and works on when the host is gone.
#include "../mock/MockClock.h"
#include "NoteFixture.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/MessageWindow.h"
#include "note/TrayHostLink.h"

#include <QMutex>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>

using namespace pindra;

using namespace note_test;

namespace {

// A stand-in for the tray host's main window on a thread of its own, so it answers while the note's
// thread waits. Like the real host, it counts notes in [NoteCount] Current of the shared settings.
class FakeTrayHost : public QThread
{
public:
    // A host that does not count stands for one that is busy: it gets to the messages later.
    explicit FakeTrayHost(bool counts = true) : counts_(counts) {}
    ~FakeTrayHost() override
    {
        quit();
        wait();
    }

    void startAndWaitUntilFindable()
    {
        start();
        QTRY_VERIFY(
            !FindTopLevelWindow(QStringLiteral("TFormSplash"), QStringLiteral("Pindra Tray Application"))
                 .isNull());
    }

    QList<PostedMessage> received() const
    {
        const QMutexLocker lock(&mutex_);
        return received_;
    }

protected:
    void run() override
    {
        MessageWindow window(QStringLiteral("TFormSplash"), QStringLiteral("Pindra Tray Application"));
        const MessageNumber incCount = RegisterMessageName(QStringLiteral("PindraIncCount"));
        QObject::connect(&window, &MessageWindow::messageReceived,
                         [this, incCount](const PostedMessage &message) {
                             if (message.msg == incCount && counts_) {
                                 IniFile ini(GetSharedSettingsFileName());
                                 const QString section = QStringLiteral("NoteCount");
                                 ini.WriteInteger(section, QStringLiteral("Current"),
                                                  ini.ReadInteger(section, QStringLiteral("Current"), 0) + 1);
                             }
                             const QMutexLocker lock(&mutex_);
                             received_.append(message);
                         });
        exec();
    }

private:
    const bool counts_;
    mutable QMutex mutex_;
    QList<PostedMessage> received_;
};

} // namespace

class TestNoteHost : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void noteCountsItselfInAndOut();
    void noteStaggersBelowTheNotesTheHostCounted();
    void noteWaitsForTheHostWithoutHoldingUpTheLoop();
    void busyHostLeavesTheNoteUnmoved();
    void noteWorksWhenTheHostHasGone();
};

void TestNoteHost::init()
{
    ResetFolders();
}

namespace {
// As the program starts: the names registered and the host looked up before the window exists.
std::unique_ptr<NoteProcess> StartedProcess()
{
    auto process = std::make_unique<NoteProcess>();
    process->host.RegisterNoteMessages();
    process->host.FindTrayHostWindow();
    return process;
}
} // namespace

void TestNoteHost::noteCountsItselfInAndOut()
{
    FakeTrayHost host;
    host.startAndWaitUntilFindable();
    const auto process = StartedProcess();
    const PostedMessage incCount{RegisterMessageName(QStringLiteral("PindraIncCount")), 1, 0};
    const PostedMessage decCount{RegisterMessageName(QStringLiteral("PindraDecCount")), 1, 0};
    {
        DrivenNote note(*process);
        QTRY_COMPARE(host.received(), QList<PostedMessage>{incCount});
    }
    QTRY_COMPARE(host.received(), (QList<PostedMessage>{incCount, decCount}));
}

void TestNoteHost::noteStaggersBelowTheNotesTheHostCounted()
{
    // One note is open already; this one is the second and belongs 48 pixels lower. The host counts
    // it only when it gets to the message, after the note has posted it.
    SetNoteSetting(QStringLiteral("Left"), 50);
    SetNoteSetting(QStringLiteral("Top"), 100);
    SetSharedSetting(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("1"));
    const MockClock clock(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    FakeTrayHost host;
    host.startAndWaitUntilFindable();
    const auto process = StartedProcess();
    DrivenNote note(*process);
    QTRY_VERIFY(note->IsPlaced());
    QCOMPARE(note->pos(), QPoint(50, 148));
}

// The host counts the note a while after the note's window was made; the note is placed (and
// shown) only then, and the event loop runs meanwhile.
void TestNoteHost::noteWaitsForTheHostWithoutHoldingUpTheLoop()
{
    const MockClock clock(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    SetNoteSetting(QStringLiteral("Left"), 50);
    SetNoteSetting(QStringLiteral("Top"), 100);
    SetSharedSetting(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("1"));
    FakeTrayHost busyHost(false);
    busyHost.startAndWaitUntilFindable();
    const auto process = StartedProcess();
    DrivenNote note(*process);
    note->ShowWhenPlaced();
    QTRY_COMPARE(busyHost.received().size(), 1);
    QVERIFY(!note->IsPlaced());
    QVERIFY(!note->isVisible());
    SetSharedSetting(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("2"));
    QTRY_COMPARE(note->pos(), QPoint(50, 148));
    QVERIFY(note->IsPlaced());
    QVERIFY(note->isVisible());
}

// A host that does not count the note within 300 ms leaves it where the count before puts it.
void TestNoteHost::busyHostLeavesTheNoteUnmoved()
{
    MockClock clock(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    SetNoteSetting(QStringLiteral("Left"), 50);
    SetNoteSetting(QStringLiteral("Top"), 100);
    SetSharedSetting(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("1"));
    FakeTrayHost busyHost(false);
    busyHost.startAndWaitUntilFindable();
    const auto process = StartedProcess();
    DrivenNote note(*process);
    note->ShowWhenPlaced();
    clock.advanceMSecs(299);
    QTRY_COMPARE(busyHost.received().size(), 1);
    QVERIFY(!note->IsPlaced());
    clock.advanceMSecs(1);
    QTRY_VERIFY(note->IsPlaced());
    QCOMPARE(note->pos(), QPoint(50, 100));
    QVERIFY(note->isVisible());
}

void TestNoteHost::noteWorksWhenTheHostHasGone()
{
    std::unique_ptr<NoteProcess> process;
    {
        FakeTrayHost host;
        host.startAndWaitUntilFindable();
        process = StartedProcess();
    }
    QVERIFY(process->host.HostFound());
    {
        DrivenNote note(*process);
        QTest::keyClick(note.memo(), Qt::Key_A);
        QVERIFY(QFile::exists(note->NoteFileName()));
        note->ButtonCloseClick();
        note->Timer10msTimer();
        QCOMPARE(note.exits.count(), 1);
    }
    QCOMPARE(IniFile(GetSettingsFileName()).ReadInteger(configuration, QStringLiteral("DefaultNoteType"), 0),
             1);
}

QTEST_MAIN(TestNoteHost)
#include "tst_note_host.moc"
