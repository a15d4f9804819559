// Whether the programs ask Qt to send window pixels through the X socket.
#include "common/gui/WindowPixelTransfer.h"

#include <QTest>

using namespace pindra;

class TestWindowPixelTransfer : public QObject
{
    Q_OBJECT

private slots:
    void setWhenUnset();
    void userChoiceKept();
};

void TestWindowPixelTransfer::setWhenUnset()
{
    qunsetenv("QT_XCB_NO_MITSHM");
    SendWindowPixelsThroughSocket();
    QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("1"));
}

// Any existing value is kept, even "0" or empty, unlike the platform choice, where an empty value
// counts as none.
void TestWindowPixelTransfer::userChoiceKept()
{
    qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("0"));
    SendWindowPixelsThroughSocket();
    QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("0"));
    qputenv("QT_XCB_NO_MITSHM", QByteArray());
    SendWindowPixelsThroughSocket();
    QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray(""));
}

// No application object is made; only environment variables are checked.
QTEST_APPLESS_MAIN(TestWindowPixelTransfer)
#include "tst_window_pixel_transfer.moc"
