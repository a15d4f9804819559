// Requests to the tray host from a further start of Lumora (--new-note, --notes-list, --settings):
// handed to a running host, they run the handlers of the matching menu items; given to the start
// that becomes the host, they are carried out once the host is up.
#include "browser/FormNotesList.h"
#include "common/gui/MessageBox.h"
#include "common/messages/MessageRegistry.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "common/system/ProcessLauncher.h"
#include "tray/FormSettings.h"
#include "tray/FormSplash.h"
#include "tray/HostRequest.h"
#include "tray/RunningHost.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

using namespace pindra;

namespace {

int current()
{
    return IniFile(GetSettingsFileName()).ReadInteger("NoteCount", "Current", -999);
}

void writeCurrent(int value)
{
    IniFile(GetSettingsFileName()).WriteInteger("NoteCount", "Current", value);
}

// What a request or a menu item left behind in the host.
struct HostEffect
{
    int notesStarted = 0;
    bool notesListShown = false;
    bool settingsShown = false;
    int counter = 0;

    friend bool operator==(const HostEffect &, const HostEffect &) = default;
};

char *toString(const HostEffect &effect)
{
    return qstrdup(QStringLiteral("{notes %1, list %2, settings %3, counter %4}")
                       .arg(effect.notesStarted)
                       .arg(effect.notesListShown)
                       .arg(effect.settingsShown)
                       .arg(effect.counter)
                       .toLatin1()
                       .constData());
}

} // namespace

Q_DECLARE_METATYPE(HostRequest)
Q_DECLARE_METATYPE(HostEffect)

class TestTrayRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void optionsNameEachRequestOnce();
    void requestsRunTheMenuItemsHandlers_data();
    void requestsRunTheMenuItemsHandlers();
    void startRequestIsCarriedOutWhenTheHostIsUp_data();
    void startRequestIsCarriedOutWhenTheHostIsUp();

private:
    // A host whose splash timers are stopped, so that only the test ends the splash.
    std::unique_ptr<TFormSplash> makeHost();
    HostEffect effectOn(const TFormSplash &host) const;

    int m_starts = 0;
};

void TestTrayRequests::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    MessageBox::setTestMode(true);
    ProgramStarterSeam().replace([this](const QString &, const QStringList &) {
        ++m_starts;
        return true;
    });
}

void TestTrayRequests::init()
{
    m_starts = 0;
    // Not a first run: the splash's end opens nothing by itself.
    writeCurrent(0);
}

std::unique_ptr<TFormSplash> TestTrayRequests::makeHost()
{
    auto host = std::make_unique<TFormSplash>();
    host->findChild<QTimer *>(QStringLiteral("Timer"))->stop();
    host->findChild<QTimer *>(QStringLiteral("TimerTrayCheck"))->stop();
    return host;
}

HostEffect TestTrayRequests::effectOn(const TFormSplash &host) const
{
    return {m_starts, host.FormNotesList() && host.FormNotesList()->isVisible(),
            host.FormSettings() && host.FormSettings()->isVisible(), current()};
}

void TestTrayRequests::optionsNameEachRequestOnce()
{
    std::set<HostRequest> requests;
    std::set<QString> messages;
    for (const CommandLineRequestOption &option : HostRequestOptions()) {
        const HostRequest request = HostRequestFor(option.name);
        QVERIFY2(request != HostRequest::None, qPrintable(option.name));
        requests.insert(request);
        messages.insert(HostRequestMessageName(request).toLower());
        QVERIFY(!option.description.isEmpty());
    }
    QCOMPARE(requests.size(), 3);
    QCOMPARE(messages.size(), 3);
    QCOMPARE(HostRequestFor(QString()), HostRequest::None);
    QCOMPARE(HostRequestFor(QStringLiteral("NEW-NOTE")), HostRequest::None);
    // A plain start handed to a running host asks for a new note.
    QCOMPARE(HostRequestMessageName(HostRequest::None), HostRequestMessageName(HostRequest::NewNote));
}

void TestTrayRequests::requestsRunTheMenuItemsHandlers_data()
{
    QTest::addColumn<HostRequest>("request");
    QTest::addColumn<QString>("menuItem");

    QTest::newRow("plain start") << HostRequest::None << "MenuNewNote";
    QTest::newRow("--new-note") << HostRequest::NewNote << "MenuNewNote";
    QTest::newRow("--notes-list") << HostRequest::NotesList << "NotesList1";
    QTest::newRow("--settings") << HostRequest::Settings << "MenuSettings2";
}

void TestTrayRequests::requestsRunTheMenuItemsHandlers()
{
    QFETCH(HostRequest, request);
    QFETCH(QString, menuItem);

    // Notes are open: the counter shows what each way does to it (the settings window, made at
    // its first opening, starts it again; a note counts itself in only once it runs).
    HostEffect byMenu;
    {
        auto host = makeHost();
        writeCurrent(3);
        host->findChild<QAction *>(menuItem)->trigger();
        byMenu = effectOn(*host);
    }
    m_starts = 0;
    auto host = makeHost();
    writeCurrent(3);
    QVERIFY2(HandRequestToRunningHost(request), "the running host was not found");
    QTRY_COMPARE(effectOn(*host), byMenu);
}

void TestTrayRequests::startRequestIsCarriedOutWhenTheHostIsUp_data()
{
    QTest::addColumn<HostRequest>("request");
    QTest::addColumn<HostEffect>("duringSplash");
    QTest::addColumn<HostEffect>("afterSplash");

    QTest::newRow("plain start") << HostRequest::None << HostEffect{} << HostEffect{};
    // As a click on the icon during the splash.
    QTest::newRow("--new-note") << HostRequest::NewNote << HostEffect{1, false, false, 0}
                                << HostEffect{1, false, false, 0};
    // Not under the splash, which stays on top.
    QTest::newRow("--notes-list") << HostRequest::NotesList << HostEffect{} << HostEffect{0, true, false, 0};
    QTest::newRow("--settings") << HostRequest::Settings << HostEffect{} << HostEffect{0, false, true, 0};
}

void TestTrayRequests::startRequestIsCarriedOutWhenTheHostIsUp()
{
    QFETCH(HostRequest, request);
    QFETCH(HostEffect, duringSplash);
    QFETCH(HostEffect, afterSplash);

    auto host = makeHost();
    host->show();
    host->CarryOutStartRequest(request);
    QCOMPARE(effectOn(*host), duringSplash);
    host->TimerSplashPauseTimer();
    QVERIFY(host->isHidden());
    QCOMPARE(effectOn(*host), afterSplash);
    // Carried out once: the host's later life is its own.
    if (host->FormSettings())
        host->FormSettings()->hide();
    if (host->FormNotesList())
        host->FormNotesList()->hide();
    host->TimerSplashPauseTimer();
    QCOMPARE(effectOn(*host).notesStarted, afterSplash.notesStarted);
    QVERIFY(!host->FormSettings() || host->FormSettings()->isHidden());
    QVERIFY(!host->FormNotesList() || host->FormNotesList()->isHidden());
}

QTEST_MAIN(TestTrayRequests)
#include "tst_tray_requests.moc"
