// The update check against a loopback HTTP server of the test's own. The server answers on the
// test's thread, so every answer it gives also shows that the requests leave that thread free.
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "components/BodyText.h"
#include "components/HttpGet.h"
#include "components/VersionText.h"
#include "components/VersionUpdate.h"
#include "tests/components/LoopbackHttpServer.h"
#include "tests/paths/ElfFixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using namespace pindra;
using Response = LoopbackHttpServer::Response;

// Lets Response, and lists of it, be a QTest data column, as in failedRequestsAnswerNo_data and
// dialogSequences_data.
Q_DECLARE_METATYPE(Response)

namespace {

// The one path every test serves and counts requests on; the "endless redirects" row points back
// to it.
const QString VersionPath = QStringLiteral("/Pindra/verdescription.txt");
// Never fetched: the tests compare it only with the addresses handed to the replaced URL opener.
const QString DownloadUrl = QStringLiteral("http://127.0.0.1:9/Pindra/download.html");
// Lets the "never answers" row give up after about 300 ms, well inside the 5000 ms that
// silentCheck waits.
constexpr std::chrono::milliseconds ShortTimeout{300};

QString NewerMessage(const QString &current, const QString &newer)
{
    // The exact dialog text compared with the shown box, with CR LF between lines. An empty
    // `newer`, as in the "third request fails" row, leaves "Newer version: " followed directly by
    // CR LF.
    return QStringLiteral(
               "New version available for Velmoth's Pindra Tray Application\r\nCurrent version: ") +
           current + QStringLiteral("\r\nNewer version: ") + newer +
           QStringLiteral("\r\nDo you want to download the update now?");
}

} // namespace

// QTest runs each private slot as a test function, with init before and cleanup after each one; a
// slot ending in _data supplies the rows of its namesake.
class TestVersionUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionTable_data();
    void versionTable();
    void failedRequestsAnswerNo_data();
    void failedRequestsAnswerNo();
    void redirectIsFollowed();
    void redirectStaysOnTls_data();
    void redirectStaysOnTls();
    void tricklingServerMeetsTotalDeadline();
    void bodyIsDecodedByCharset_data();
    void bodyIsDecodedByCharset();
    void dialogSequences_data();
    void dialogSequences();
    void shownVersionText_data();
    void shownVersionText();
    void endOfProgramDoesNotTakeTheOffer();
    void deletingAbortsRunningRequest();

private:
    // A program file carrying `version` as its FileVersion; the checks compare against it.
    QString programFile(const QByteArray &version);
    std::unique_ptr<TVersionUpdate> makeUpdate(const QByteArray &running, const QString &versionUrl);
    // Runs the silent check to its answer.
    std::optional<bool> silentCheck(TVersionUpdate &update);

    // Holds the program files written by programFile for the whole run. Files are named after
    // their version, so two rows with one version share a file.
    QTemporaryDir m_dir;
    // Made anew in init and destroyed in cleanup, so no test sees another test's responses or
    // request counts.
    std::unique_ptr<LoopbackHttpServer> m_server;
    // Filled by the replaced opener instead of a real browser, and cleared in init.
    QList<QUrl> m_opened;
    // The seam lambda returns a copy of this each time it is called, so a test can change a
    // time-out after init and before its request starts.
    HttpLimits m_limits;
};

void TestVersionUpdate::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The lambdas capture `this`; the test object lives in main for the whole qExec run, longer
    // than any request. Returning true reports the address as opened.
    UrlOpenerSeam().replace([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
    HttpLimitsSeam().replace([this] { return m_limits; });
}

void TestVersionUpdate::init()
{
    // Test mode records each box for shownInTestMode and answers with the button from
    // setNextAnswer. endOfProgramDoesNotTakeTheOffer turns it off, so it is set again before every
    // test.
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    m_opened.clear();
    m_limits = HttpLimits{};
    m_server = std::make_unique<LoopbackHttpServer>();
    // A QVERIFY failing in init fails the current test function if the server could not listen.
    QVERIFY(m_server->isListening());
}

void TestVersionUpdate::cleanup()
{
    // The update objects are locals of the test functions and are gone by now, so none can still
    // be talking to this server.
    m_server.reset();
}

QString TestVersionUpdate::programFile(const QByteArray &version)
{
    ElfFixture fixture;
    // The running version is read from the FileVersion entry of this version section in the
    // generated ELF file.
    fixture.versionSection = VersionSection("040904E4", {{"CompanyName", "Velmoth"},
                                                         {"FileDescription", "Pindra Tray Application"},
                                                         {"FileVersion", version}});
    const QString path = m_dir.filePath(QStringLiteral("Lumora-") + QString::fromLatin1(version));
    QFile file(path);
    // An empty path is returned when the file cannot be written, and makeUpdate passes it on as it
    // is.
    if (!file.open(QIODevice::WriteOnly) || file.write(BuildElf(fixture)) < 0)
        return {};
    return path;
}

std::unique_ptr<TVersionUpdate> TestVersionUpdate::makeUpdate(const QByteArray &running,
                                                              const QString &versionUrl)
{
    // All three addresses are set before any check starts. versionTable replaces the program file
    // afterwards for its row without a running version.
    auto update = std::make_unique<TVersionUpdate>();
    update->setProgramFile(programFile(running));
    update->setURLVersionFile(versionUrl);
    update->setURLDownload(DownloadUrl);
    return update;
}

std::optional<bool> TestVersionUpdate::silentCheck(TVersionUpdate &update)
{
    std::optional<bool> answer;
    // Returns nothing both when the answer arrives before the call returns and when none arrives
    // within 5 s; either way the caller's QCOMPARE with a bool fails.
    update.IsNewerVersionAvailable([&answer](bool newer) { answer = newer; });
    // The answer never comes before the call returns: the request runs on a worker thread.
    if (answer)
        return std::nullopt;
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
    // qWaitFor runs the event loop, which is what lets a queued callback from the worker be
    // delivered.
    return answer;
}

void TestVersionUpdate::versionTable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("running");
    QTest::addColumn<bool>("newer");

    QTest::newRow("equal, trailing CR LF") << QByteArray("1.2.3.4\r\n") << QByteArray("1.2.3.4") << false;
    QTest::newRow("missing fourth part") << QByteArray("1.2.3") << QByteArray("1.2.3.0") << false;
    QTest::newRow("newer release") << QByteArray("1.2.4.0") << QByteArray("1.2.3.9") << true;
    QTest::newRow("no place greater") << QByteArray("2.0.0.0") << QByteArray("2.1.0.0") << false;
    QTest::newRow("newer major") << QByteArray("2.0.0.0") << QByteArray("1.9.9.9") << true;
    QTest::newRow("older major") << QByteArray("1.5.0.0") << QByteArray("2.0.0.0") << false;
    // A suffix after an equal number does not make the version newer.
    QTest::newRow("text after the number") << QByteArray("1.3.0.0 beta") << QByteArray("1.3.0.0") << false;
    QTest::newRow("HTML page") << QByteArray("<html>moved</html>") << QByteArray("1.0.0.0") << false;
    QTest::newRow("no version of our own") << QByteArray("0.0.0.1") << QByteArray() << true;
}

void TestVersionUpdate::versionTable()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, running);
    QFETCH(bool, newer);

    m_server->respond(VersionPath, {LoopbackHttpServer::text(body)});
    const auto update = makeUpdate(running, m_server->url(VersionPath));
    // Points at a path that is never created, so there is no program file to read a version from.
    if (running.isEmpty())
        update->setProgramFile(m_dir.filePath(QStringLiteral("not-a-program")));
    QCOMPARE(silentCheck(*update), std::optional<bool>(newer));
    // One silent check makes exactly one request, and shows no box whatever the answer.
    QCOMPARE(m_server->requests(VersionPath), 1);
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

void TestVersionUpdate::failedRequestsAnswerNo_data()
{
    QTest::addColumn<QList<Response>>("responses");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("requests");

    // Each would report 9.9.9.9 as newer, were it taken.
    const QByteArray big = "9.9.9.9" + QByteArray(64 * 1024, ' ');
    QTest::newRow("not found") << QList<Response>{LoopbackHttpServer::status(404)} << VersionPath << 1;
    // A 500 whose body carries a newer version still answers false, so the status is judged before
    // the body.
    QTest::newRow("server error") << QList<Response>{{500, "9.9.9.9", {}, false}} << VersionPath << 1;
    QTest::newRow("never answers") << QList<Response>{LoopbackHttpServer::silence()} << VersionPath << 1;
    // 7 + 65536 bytes: the number leads the body, so only the body's size can make this row fail.
    QTest::newRow("body over the limit")
        << QList<Response>{LoopbackHttpServer::text(big)} << VersionPath << 1;
    // The redirect to a file address is not followed: one request and a false answer.
    QTest::newRow("redirect to a file")
        << QList<Response>{LoopbackHttpServer::redirect("file:///etc/hostname")} << VersionPath << 1;
    // The first request and ten redirects, then it gives up.
    QTest::newRow("endless redirects")
        << QList<Response>{LoopbackHttpServer::redirect("/Pindra/verdescription.txt")} << VersionPath << 11;
    QTest::newRow("not a web address")
        << QList<Response>{LoopbackHttpServer::text("9.9.9.9")} << QString() << 0;
    // "-" marks an empty address; neither of these rows reaches the server.
    QTest::newRow("no address") << QList<Response>{} << QStringLiteral("-") << 0;
}

void TestVersionUpdate::failedRequestsAnswerNo()
{
    QFETCH(QList<Response>, responses);
    QFETCH(QString, path);
    QFETCH(int, requests);

    m_limits.readTimeout = ShortTimeout;
    m_server->respond(VersionPath, responses);
    QString url = m_server->url(VersionPath);
    // Only the scheme changes; host, port and path stay those of the loopback server.
    if (path.isEmpty())
        url.replace(QStringLiteral("http://"), QStringLiteral("ftp://"));
    else if (path == QStringLiteral("-"))
        url.clear();
    const auto update = makeUpdate("1.0.0.0", url);
    QCOMPARE(silentCheck(*update), std::optional<bool>(false));
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QCOMPARE(m_server->requests(VersionPath), requests);
}

void TestVersionUpdate::redirectIsFollowed()
{
    m_server->respond(VersionPath, {LoopbackHttpServer::redirect("/Pindra/moved.txt")});
    m_server->respond(QStringLiteral("/Pindra/moved.txt"), {LoopbackHttpServer::text("2.0.0.0\r\n")});
    const auto update = makeUpdate("1.0.0.0", m_server->url(VersionPath));
    QCOMPARE(silentCheck(*update), std::optional<bool>(true));
    QCOMPARE(m_server->requests(QStringLiteral("/Pindra/moved.txt")), 1);
}

void TestVersionUpdate::bodyIsDecodedByCharset_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("text");

    // é is one byte in Latin-1 and two in UTF-8, so any wrong choice of decoder changes the text.
    const QString beta = QStringLiteral("1.3 b\u00e9ta");
    QTest::newRow("no charset: UTF-8") << beta.toUtf8() << QByteArray("text/plain") << beta;
    QTest::newRow("Latin-1") << beta.toLatin1() << QByteArray("text/plain; charset=ISO-8859-1") << beta;
    QTest::newRow("quoted, any case")
        << beta.toLatin1() << QByteArray("text/plain;Charset=\"iso-8859-1\"") << beta;
    // An unknown charset name falls back to UTF-8, as does a missing charset or a missing type.
    QTest::newRow("unknown charset: UTF-8")
        << beta.toUtf8() << QByteArray("text/plain; charset=x-nonesuch") << beta;
    QTest::newRow("no type") << beta.toUtf8() << QByteArray() << beta;
}

void TestVersionUpdate::bodyIsDecodedByCharset()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, text);
    // Calls DecodeBody directly; no server is involved.
    QCOMPARE(DecodeBody(body, contentType), text);
}

void TestVersionUpdate::dialogSequences_data()
{
    QTest::addColumn<QList<Response>>("responses");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opensDownload");

    const Response published = LoopbackHttpServer::text("1.3.0.2\r\n");
    const Response failed = LoopbackHttpServer::status(503);
    const QString newer = NewerMessage(QStringLiteral("1.2.0.0"), QStringLiteral("1.3.0.2"));
    QTest::newRow("newer, Yes") << QList<Response>{published} << QMessageBox::Yes << true << newer << true;
    QTest::newRow("newer, No") << QList<Response>{published} << QMessageBox::No << true << newer << false;
    // The silent check takes the first response, so the second is the dialog's own check: if it
    // fails, the box says no update, with Ok, and the answer is false.
    QTest::newRow("second request fails") << QList<Response>{published, failed} << QMessageBox::Ok << false
                                          << QStringLiteral("No update available.") << false;
    // When only the third request fails, the check still says newer, but the box shows an empty
    // newer version.
    QTest::newRow("third request fails")
        << QList<Response>{published, published, failed} << QMessageBox::No << true
        << NewerMessage(QStringLiteral("1.2.0.0"), QString()) << false;
    QTest::newRow("text after the number shown whole")
        << QList<Response>{LoopbackHttpServer::text("1.3.0.0 beta")} << QMessageBox::No << true
        << NewerMessage(QStringLiteral("1.2.0.0"), QStringLiteral("1.3.0.0 beta")) << false;
    QByteArray manyLines = "1.3.0.0\r\n";
    for (int i = 0; i < 4500; ++i)
        manyLines += "line " + QByteArray::number(i) + "\r\n";
    // 4500 lines follow the version, and only the first line reaches the box.
    QTest::newRow("first line of a long file only")
        << QList<Response>{LoopbackHttpServer::text(manyLines)} << QMessageBox::No << true
        << NewerMessage(QStringLiteral("1.2.0.0"), QStringLiteral("1.3.0.0")) << false;
    QTest::newRow("long line cut")
        << QList<Response>{LoopbackHttpServer::text("1.3.0.0 " + QByteArray(60 * 1024, 'x'))}
        << QMessageBox::No << true
        << NewerMessage(QStringLiteral("1.2.0.0"), QStringLiteral("1.3.0.0 ") + QString(56, 'x')) << false;
}

void TestVersionUpdate::dialogSequences()
{
    QFETCH(QList<Response>, responses);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, newer);
    QFETCH(QString, message);
    QFETCH(bool, opensDownload);

    // The silent check first, as the tray host does; the dialog makes the second and third requests.
    m_server->respond(VersionPath, responses);
    const auto update = makeUpdate("1.2.0.0", m_server->url(VersionPath));
    // The dialog is only tested after the silent check has said true.
    QCOMPARE(silentCheck(*update), std::optional<bool>(true));

    MessageBox::setNextAnswer(answer);
    std::optional<bool> result;
    update->IsNewerVersionAvailableDialog([&result](bool answered) { result = answered; });
    QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
    QCOMPARE(*result, newer);
    // One silent request plus two from the dialog. Rows listing one response expect all three to
    // be answered alike.
    QCOMPARE(m_server->requests(VersionPath), 3);

    const QList<MessageBox::Shown> shown = MessageBox::shownInTestMode();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, QMessageBox::Information);
    QCOMPARE(shown.at(0).text, message);
    // The download address is opened only when the box is answered Yes, and only once.
    QCOMPARE(m_opened, opensDownload ? QList<QUrl>{QUrl(DownloadUrl)} : QList<QUrl>{});
}

void TestVersionUpdate::redirectStaysOnTls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("protocols");

    // An https start allows only https redirects; an http start allows both. The scheme is matched
    // in any case.
    QTest::newRow("https") << QStringLiteral("https://example.org/v.txt") << QByteArray("https");
    QTest::newRow("HTTPS, any case") << QStringLiteral("HTTPS://example.org/v.txt") << QByteArray("https");
    QTest::newRow("http") << QStringLiteral("http://example.org/v.txt") << QByteArray("http,https");
    QTest::newRow("HTTP, any case") << QStringLiteral("hTTp://example.org/v.txt") << QByteArray("http,https");
}

void TestVersionUpdate::redirectStaysOnTls()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, protocols);
    QCOMPARE(RedirectProtocolsFor(url), protocols);
}

void TestVersionUpdate::tricklingServerMeetsTotalDeadline()
{
    // A byte every 100 ms never lets the read time-out pass; the whole body would take 6 s.
    m_limits.readTimeout = std::chrono::seconds(10);
    m_limits.totalTimeout = std::chrono::seconds(1);
    // 7 + 53 = 60 bytes at 100 ms each is 6 s, against a 1 s total deadline, so only about 10
    // bytes can arrive in time.
    const QByteArray body = "9.9.9.9" + QByteArray(53, ' ');
    m_server->respond(VersionPath, {LoopbackHttpServer::trickle(body, std::chrono::milliseconds(100))});
    const auto update = makeUpdate("1.0.0.0", m_server->url(VersionPath));
    QCOMPARE(silentCheck(*update), std::optional<bool>(false));
    QVERIFY2(m_server->bytesTrickled() < body.size(), "the whole body came before the deadline");
}

void TestVersionUpdate::shownVersionText_data()
{
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<QString>("shown");

    // U+1F600 lies outside the Basic Multilingual Plane, so each one is two UTF-16 units. 70 of
    // them are 140 units, and the 128 kept are 64 characters.
    const QString emoji = QStringLiteral("\U0001F600");
    QString emojis;
    for (int i = 0; i < 70; ++i)
        emojis += emoji;
    QTest::newRow("version and line break") << QStringLiteral("1.3.0.2\r\n") << QStringLiteral("1.3.0.2");
    QTest::newRow("text after the number")
        << QStringLiteral("1.3.0.0 beta") << QStringLiteral("1.3.0.0 beta");
    QTest::newRow("first line only") << QStringLiteral("1.3\nsecond\nthird") << QStringLiteral("1.3");
    QTest::newRow("CR alone ends the line") << QStringLiteral("1.3\rsecond") << QStringLiteral("1.3");
    QTest::newRow("line separator ends the line")
        << QStringLiteral("1.3\u2028second") << QStringLiteral("1.3");
    QTest::newRow("blank lines before it skipped")
        << QStringLiteral("\r\n  \r\n 1.4.0.0 \r\nmore") << QStringLiteral("1.4.0.0");
    QTest::newRow("cut at 64") << QString(100, 'x') << QString(64, 'x');
    // Control characters, including NUL, ESC, DEL and tab, are removed; the printable "[2J" after
    // the ESC stays.
    QTest::newRow("NUL and binary dropped")
        << QStringLiteral("1.3\0\x01\x1b[2J.0\x7f\t.1") << QStringLiteral("1.3[2J.0.1");
    // The byte order mark and the right-to-left override are removed, and the digits on each side
    // join up.
    QTest::newRow("direction override and byte order mark dropped")
        << QStringLiteral("\uFEFF1.3\u202E0.0") << QStringLiteral("1.30.0");
    // A lone high surrogate is removed rather than kept as half a character.
    QTest::newRow("broken surrogate dropped")
        << QString(QChar(0xD83D)) + QStringLiteral("1.3") << QStringLiteral("1.3");
    QTest::newRow("pairs counted as one, never split") << emojis << emojis.left(128);
    // 63 + 1 = 64 characters; the second pair would be the 65th, so it goes whole and is never
    // split.
    QTest::newRow("cut after 63 and a pair") << QString(63, 'x') + emoji + emoji << QString(63, 'x') + emoji;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to show") << QStringLiteral("\r\n\t\0") << QString();
}

void TestVersionUpdate::shownVersionText()
{
    QFETCH(QString, fetched);
    QFETCH(QString, shown);
    // Calls ShownVersionText directly, the same cut as in the "long line cut" row of
    // dialogSequences.
    QCOMPARE(ShownVersionText(fetched), shown);
}

void TestVersionUpdate::endOfProgramDoesNotTakeTheOffer()
{
    m_server->respond(VersionPath, {LoopbackHttpServer::text("1.3.0.2\r\n")});
    const auto update = makeUpdate("1.2.0.0", m_server->url(VersionPath));
    QCOMPARE(silentCheck(*update), std::optional<bool>(true));

    // The real box, whose default button is Yes; the program ends while it is open.
    MessageBox::setTestMode(false);
    QString offered;
    QTimer ending;
    // Polls every 10 ms for the modal box, stops itself at the first one found, keeps its text,
    // then signals the program's end while the box is still open.
    connect(&ending, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ending.stop();
            offered = box->text();
            MessageBox::setProgramEnding();
        }
    });
    ending.start(10);
    std::optional<bool> result;
    update->IsNewerVersionAvailableDialog([&result](bool newer) { result = newer; });
    QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
    // Restored before the checks, though init would set it again for the next test anyway.
    MessageBox::setTestMode(true);
    // The answer is still "newer", yet nothing is opened: the box's default Yes is not taken as a
    // choice.
    QVERIFY(*result);
    QCOMPARE(m_opened, QList<QUrl>{});
    QCOMPARE(offered, NewerMessage(QStringLiteral("1.2.0.0"), QStringLiteral("1.3.0.2")));
}

void TestVersionUpdate::deletingAbortsRunningRequest()
{
    // Without the abort this request would outlast the test's own time-out.
    m_limits.readTimeout = std::chrono::minutes(10);
    // The server never answers, so only deleting the update object can end the request.
    m_server->respond(VersionPath, {LoopbackHttpServer::silence()});
    auto update = makeUpdate("1.0.0.0", m_server->url(VersionPath));
    bool answered = false;
    update->IsNewerVersionAvailable([&answered](bool) { answered = true; });
    // Waits until the request has reached the server, so the reset below meets a request that is
    // already running.
    QTRY_COMPARE(m_server->requests(VersionPath), 1);
    update.reset();
    // Runs pending events once, so a callback that had been queued would be delivered before the
    // check.
    QTest::qWait(0);
    QVERIFY(!answered);
}

int main(int argc, char *argv[])
{
    // A QApplication, not a core one, because endOfProgramDoesNotTakeTheOffer shows a real
    // QMessageBox.
    QApplication app(argc, argv);
    TestVersionUpdate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_version_update.moc"
