// The host's about box outlives the splash it was opened over, and the host's hints stay up
// 30 seconds in every window, also those made later.
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "tray/FormSplash.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pindra;

class TestTrayAboutAndHints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void splashEndKeepsAnOpenAboutBox();
    void hintsStayUpThirtySeconds();

private:
    static std::unique_ptr<TFormSplash> makeSplash();
};

void TestTrayAboutAndHints::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    MessageBox::setTestMode(true);
    // A settings file from an earlier run: the splash's end opens no first-run settings window.
    IniFile(GetSettingsFileName()).WriteInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 0);
}

std::unique_ptr<TFormSplash> TestTrayAboutAndHints::makeSplash()
{
    auto form = std::make_unique<TFormSplash>();
    form->findChild<QTimer *>(QStringLiteral("Timer"))->stop();
    form->findChild<QTimer *>(QStringLiteral("TimerTrayCheck"))->stop();
    return form;
}

void TestTrayAboutAndHints::splashEndKeepsAnOpenAboutBox()
{
    auto form = makeSplash();
    form->show();
    form->About1Click();
    form->TimerSplashPauseTimer();
    QVERIFY(form->isVisible());
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("ButtonClose")), Qt::LeftButton);
    QVERIFY(form->isHidden());

    // Without the about box, the splash's end hides the window.
    form->show();
    form->TimerSplashPauseTimer();
    QVERIFY(form->isHidden());
}

void TestTrayAboutAndHints::hintsStayUpThirtySeconds()
{
    auto form = makeSplash();
    QWidget later; // a window made after the host's start, as the settings window and the notes list are
    later.setToolTip(QStringLiteral("hint"));
    QHelpEvent request(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&later, &request);
    QCOMPARE(later.toolTipDuration(), 30000);

    QWidget ownTime; // one that sets its own time keeps it
    ownTime.setToolTip(QStringLiteral("hint"));
    ownTime.setToolTipDuration(5000);
    QApplication::sendEvent(&ownTime, &request);
    QCOMPARE(ownTime.toolTipDuration(), 5000);
}

QTEST_MAIN(TestTrayAboutAndHints)
#include "tst_tray_about_and_hints.moc"
