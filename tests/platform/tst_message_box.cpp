// Message boxes when the program ends, and notices that block nothing. The boxes here are real
// ones on the offscreen platform, since what is tested is how a shown box closes.
#include "common/gui/MessageBox.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace pindra;

using Buttons = QMessageBox::StandardButtons;
using Button = QMessageBox::StandardButton;

// Registers the QFlags type so it can be a QTest column and a QFETCH target.
Q_DECLARE_METATYPE(Buttons)

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endOfProgramTakesNoAction_data();
    void endOfProgramTakesNoAction();
    void noticeBlocksNothing();
    void endOfProgramClosesNotices();
};

void TestMessageBox::init()
{
    // Switching test mode on clears the end of the program; off, the boxes are real.
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    MessageBox::setTestMode(false);
}

// Switching test mode back on clears the program-ending state, so it does not carry into the next
// row or test.
void TestMessageBox::cleanup()
{
    MessageBox::setTestMode(true);
}

// Each box runs twice: ended while it is shown, and asked for after the end. The expected answer
// is never the default: No, Cancel or Abort where one exists, and NoButton for Ok alone.
void TestMessageBox::endOfProgramTakesNoAction_data()
{
    QTest::addColumn<bool>("openWhenEnding");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<Button>("answer");

    const struct
    {
        const char *name;
        Buttons buttons;
        Button defaultButton;
        Button answer;
    } boxes[] = {
        {"Yes/No, Yes by default", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
        {"Yes/Cancel, Yes by default", QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes,
         QMessageBox::Cancel},
        {"Yes/No/Cancel", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
         QMessageBox::Cancel},
        {"Ok/Cancel, Ok by default", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
         QMessageBox::Cancel},
        {"Retry/Abort", QMessageBox::Retry | QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Abort},
        {"Ok alone", QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoButton},
    };
    for (const auto &box : boxes) {
        QTest::addRow("open: %s", box.name) << true << box.buttons << box.defaultButton << box.answer;
        QTest::addRow("asked for later: %s", box.name)
            << false << box.buttons << box.defaultButton << box.answer;
    }
}

void TestMessageBox::endOfProgramTakesNoAction()
{
    QFETCH(bool, openWhenEnding);
    QFETCH(Buttons, buttons);
    QFETCH(Button, defaultButton);
    QFETCH(Button, answer);

    if (openWhenEnding) {
        // The program ends while the box waits in its own loop, as on a signal to stop.
        QTimer ending;
        // The zero-interval timer fires inside the box's own event loop; it waits until a modal
        // widget exists, then stops itself and ends the program once.
        connect(&ending, &QTimer::timeout, [&ending] {
            if (QApplication::activeModalWidget()) {
                ending.stop();
                MessageBox::setProgramEnding();
            }
        });
        ending.start(0);
        QCOMPARE(MessageBox::question(nullptr, QStringLiteral("Go ahead?"), buttons, defaultButton), answer);
        // The box that was shown must be closed by the end, not left waiting.
        QVERIFY(!QApplication::activeModalWidget());
        return;
    }
    // Once ending, question returns the non-acting answer and warning returns NoButton.
    MessageBox::setProgramEnding();
    QCOMPARE(MessageBox::question(nullptr, QStringLiteral("Go ahead?"), buttons, defaultButton), answer);
    QCOMPARE(MessageBox::warning(nullptr, QStringLiteral("Something failed")), Button::NoButton);
}

void TestMessageBox::noticeBlocksNothing()
{
    // Notices are still shown in test mode and are also recorded in shownInTestMode.
    MessageBox::setTestMode(true);
    QWidget owner;
    owner.show();
    const QPointer<QMessageBox> notice =
        MessageBox::notice(&owner, QMessageBox::Warning, QStringLiteral("<b>not bold</b>"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->parent(), &owner);
    QCOMPARE(notice->windowModality(), Qt::NonModal);
    QVERIFY2(!QApplication::activeModalWidget(), "the notice blocks other windows");
    // Markup given as text is shown as-is, not rendered.
    QCOMPARE(notice->textFormat(), Qt::PlainText);
    QCOMPARE(notice->icon(), QMessageBox::Warning);
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QCOMPARE(MessageBox::shownInTestMode().at(0).text, QStringLiteral("<b>not bold</b>"));

    // Closed, it goes.
    notice->close();
    // QTRY_VERIFY keeps processing events up to its timeout, so the notice need not be deleted
    // inside close() itself.
    QTRY_VERIFY(notice.isNull());
}

// Runs with test mode off after init; the end of the program hides and then deletes an open
// notice, and refuses new ones.
void TestMessageBox::endOfProgramClosesNotices()
{
    const QPointer<QMessageBox> notice =
        MessageBox::notice(nullptr, QMessageBox::Warning, QStringLiteral("a"));
    QVERIFY(notice && notice->isVisible());
    MessageBox::setProgramEnding();
    QVERIFY(!notice || !notice->isVisible());
    QTRY_VERIFY(notice.isNull());
    QVERIFY2(!MessageBox::notice(nullptr, QMessageBox::Warning, QStringLiteral("b")),
             "a notice opened while the program ends");
}

int main(int argc, char *argv[])
{
    // A QApplication, since the boxes are real widgets.
    QApplication app(argc, argv);
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message_box.moc"
