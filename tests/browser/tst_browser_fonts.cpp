// The fonts of the notes list and its date range dialog: a bold form with regular menus, and a
// bold dialog whose controls are bold too.
#include "browser/FormDateRangePicker.h"
#include "browser/FormNotesList.h"
#include "common/gui/MessageBox.h"

#include <QCalendarWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace pindra;

class TestBrowserFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { MessageBox::setTestMode(true); }
    void notesListMenusAreRegular();
    void dateRangeControlsTakeTheDialogsFont();
};

void TestBrowserFonts::notesListMenusAreRegular()
{
    TFormNotesList form;
    QVERIFY(form.font().bold());
    QVERIFY(!form.menuBar()->font().bold());
    QCOMPARE(form.menuBar()->actions().size(), 2);
}

void TestBrowserFonts::dateRangeControlsTakeTheDialogsFont()
{
    TFormDateRangePicker dialog;
    QVERIFY(dialog.font().bold());
    for (const char *name : {"ButtonOK", "Button1"})
        QVERIFY2(dialog.findChild<QPushButton *>(QLatin1String(name))->font().bold(), name);
    for (const char *name : {"MonthCalendarFrom", "MonthCalendarTo"})
        QVERIFY2(dialog.findChild<QCalendarWidget *>(QLatin1String(name))->font().bold(), name);
}

QTEST_MAIN(TestBrowserFonts)
#include "tst_browser_fonts.moc"
