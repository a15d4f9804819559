// The note and the tray host: the note counts itself in and out, staggers below the notes already
// open, and works on when the host is gone.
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
                             if (message.msg == incCount) {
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
    FakeTrayHost host;
    host.startAndWaitUntilFindable();
    const auto process = StartedProcess();
    DrivenNote note(*process);
    QCOMPARE(note->pos(), QPoint(50, 148));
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
        QTest::keyClick(note->Memo, Qt::Key_A);
        QVERIFY(QFile::exists(note->NoteFileName));
        note->ButtonCloseClick();
        note->Timer10msTimer();
        QCOMPARE(note.exits.count(), 1);
    }
    QCOMPARE(IniFile(GetSettingsFileName()).ReadInteger(configuration, QStringLiteral("DefaultNoteType"), 0),
             1);
}

QTEST_MAIN(TestNoteHost)
#include "tst_note_host.moc"
