// The update check's addresses: built in, replaced by the environment when it names them.
#include "tray/UpdateAddresses.h"

#include <QTest>

class TestUpdateAddresses : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void environmentReplacesBuiltIn_data();
    void environmentReplacesBuiltIn();
};

void TestUpdateAddresses::cleanup()
{
    qunsetenv("PINDRA_URL_VERSION_FILE");
    qunsetenv("PINDRA_URL_DOWNLOAD");
}

void TestUpdateAddresses::environmentReplacesBuiltIn_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("versionFile");
    QTest::addColumn<QString>("download");

    QTest::newRow("unset: built in") << false << QByteArray() << QStringLiteral(PINDRA_BUILT_IN_VERSION_FILE)
                                     << QStringLiteral(PINDRA_BUILT_IN_DOWNLOAD);
    QTest::newRow("empty: check off") << true << QByteArray() << QString() << QString();
    QTest::newRow("loopback") << true << QByteArray("http://127.0.0.1:8080/v.txt")
                              << QStringLiteral("http://127.0.0.1:8080/v.txt")
                              << QStringLiteral("http://127.0.0.1:8080/v.txt");
}

void TestUpdateAddresses::environmentReplacesBuiltIn()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(QString, versionFile);
    QFETCH(QString, download);

    // run-isolated.sh sets both empty; each row starts from nothing set.
    cleanup();
    if (set) {
        qputenv("PINDRA_URL_VERSION_FILE", value);
        qputenv("PINDRA_URL_DOWNLOAD", value);
    }
    QCOMPARE(UpdateVersionFileAddress(), versionFile);
    QCOMPARE(UpdateDownloadAddress(), download);
}

QTEST_GUILESS_MAIN(TestUpdateAddresses)
#include "tst_tray_update_addresses.moc"
