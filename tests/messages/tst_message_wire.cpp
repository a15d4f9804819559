// The datagram format and the socket file names: what two processes must agree on byte for byte.
#include "common/messages/MessageDatagram.h"
#include "common/messages/WindowSocketName.h"

#include <QTest>
#include <limits>

using namespace pindra;

class MessageWireTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a table, and the slot of the same name without the suffix runs once
    // per row with that row's values.
    void datagramRoundTrip_data();
    void datagramRoundTrip();
    void malformedDatagramIsRejected_data();
    void malformedDatagramIsRejected();

    void socketNameRoundTrip();
    void foreignFileNameIsNoSocketName_data();
    void foreignFileNameIsNoSocketName();
    void keyTellsClassAndCaptionApart_data();
    void keyTellsClassAndCaptionApart();
    void newerNameSortsFirst();
};

void MessageWireTest::datagramRoundTrip_data()
{
    QTest::addColumn<PostedMessage>("message");
    // The qint64 limits check that both 64-bit fields survive encoding with their sign and every
    // bit intact.
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    QTest::newRow("count message") << PostedMessage{0xC001, 1, 0};
    // The first field at 0xFFFFFFFF and the other two at opposite ends of the qint64 range.
    QTest::newRow("extremes") << PostedMessage{0xFFFFFFFF, Min, Max};
    QTest::newRow("negative one") << PostedMessage{2702, -1, -1};
    // A default-built message has every field zero and must still decode. This differs from the
    // all-zero buffer rejected below, because the encoder writes its header even when the fields
    // are zero.
    QTest::newRow("all zero") << PostedMessage{};
}

void MessageWireTest::datagramRoundTrip()
{
    QFETCH(PostedMessage, message);
    const QByteArray datagram = EncodeMessageDatagram(message);
    // The length must equal MessageDatagramSize for every message, so the format has one fixed
    // size.
    QCOMPARE(datagram.size(), MessageDatagramSize);
    const std::optional<PostedMessage> decoded = DecodeMessageDatagram(datagram);
    QVERIFY(decoded);
    // The comparison needs operator== on PostedMessage, so all three fields must match after
    // decoding.
    QCOMPARE(*decoded, message);
}

void MessageWireTest::malformedDatagramIsRejected_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // Every corrupt row starts from this accepted datagram, so each one differs from a valid
    // datagram in one respect only.
    const QByteArray valid = EncodeMessageDatagram(PostedMessage{0xC000, 1, 0});
    // The lambda returns a copy of valid with the single byte at offset replaced; valid itself
    // stays unchanged for the next row.
    auto withByte = [&valid](int offset, char value) {
        QByteArray changed = valid;
        changed[offset] = value;
        return changed;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte short") << valid.left(valid.size() - 1);
    QTest::newRow("one byte long") << valid + 'x';
    // Offsets 0, 4 and 12 follow the layout these rows assume: a magic at the start, a version
    // byte at 4 and a reserved byte at 12 that must be zero.
    QTest::newRow("wrong magic") << withByte(0, 'X');
    QTest::newRow("other version") << withByte(4, 2);
    QTest::newRow("reserved not zero") << withByte(12, 1);
    // The size is right but there is no header, so a length check alone must not be enough to
    // accept a datagram.
    QTest::newRow("all zero") << QByteArray(MessageDatagramSize, '\0');
}

void MessageWireTest::malformedDatagramIsRejected()
{
    QFETCH(QByteArray, datagram);
    QVERIFY(!DecodeMessageDatagram(datagram));
}

void MessageWireTest::socketNameRoundTrip()
{
    const WindowSocketName name =
        WindowSocketName::createNew(QStringLiteral("TFormSplash"), QStringLiteral("Pindra Tray Application"));
    // Parsing the produced file name must give back all four fields that createNew filled in.
    const std::optional<WindowSocketName> parsed = WindowSocketName::parse(name.fileName());
    QVERIFY(parsed);
    QCOMPARE(parsed->key, name.key);
    QCOMPARE(parsed->createdNs, name.createdNs);
    QCOMPARE(parsed->pid, name.pid);
    QCOMPARE(parsed->serial, name.serial);
}

void MessageWireTest::foreignFileNameIsNoSocketName_data()
{
    QTest::addColumn<QString>("fileName");
    // A real key and a 16-digit hex time, so each row breaks a valid name in one place. From these
    // rows, a valid name has five dot-separated parts: w, key, time, pid and serial.
    const QString key = WindowKey(QStringLiteral("C"), QStringLiteral("T"));
    const QString created = QStringLiteral("0000000000000001");
    // The registry file lives in the same folder as the sockets, so parse must turn it down.
    QTest::newRow("registry file") << QStringLiteral("message-names.v1");
    QTest::newRow("too few parts") << QStringLiteral("w.%1.%2.12").arg(key, created);
    QTest::newRow("too many parts") << QStringLiteral("w.%1.%2.12.3.4").arg(key, created);
    QTest::newRow("other prefix") << QStringLiteral("x.%1.%2.12.3").arg(key, created);
    // Cutting the key to 21 characters must be rejected, so parse checks the key's length and not
    // just its presence.
    QTest::newRow("short key") << QStringLiteral("w.%1.%2.12.3").arg(key.left(21), created);
    QTest::newRow("key with slash") << QStringLiteral("w.%1/.%2.12.3").arg(key.left(21), created);
    // 'g' is not a hex digit, even though the time has the right length.
    QTest::newRow("time not hex") << QStringLiteral("w.%1.000000000000000g.12.3").arg(key);
    // A leading '+' that a lenient number parser would accept must be refused.
    QTest::newRow("time with sign") << QStringLiteral("w.%1.+00000000000001.12.3").arg(key);
    QTest::newRow("pid not a number") << QStringLiteral("w.%1.%2.-12.3").arg(key, created);
    QTest::newRow("pid empty") << QStringLiteral("w.%1.%2..3").arg(key, created);
    // Forty nines is more than any 64-bit integer can hold, so the overflow has to reject the name
    // rather than wrap around.
    QTest::newRow("serial too long") << QStringLiteral("w.%1.%2.12.%3").arg(key, created, QString(40, u'9'));
    QTest::newRow("empty") << QString();
}

void MessageWireTest::foreignFileNameIsNoSocketName()
{
    QFETCH(QString, fileName);
    QVERIFY(!WindowSocketName::parse(fileName));
}

void MessageWireTest::keyTellsClassAndCaptionApart_data()
{
    // Each row holds two (class, caption) pairs that a naive joining or case folding would merge
    // into one key.
    QTest::addColumn<QString>("classA");
    QTest::addColumn<QString>("captionA");
    QTest::addColumn<QString>("classB");
    QTest::addColumn<QString>("captionB");
    // "ab"+"c" and "a"+"bc" join to the same "abc", so the key has to keep the border between
    // class and caption.
    QTest::newRow("border moved") << "ab"
                                  << "c"
                                  << "a"
                                  << "bc";
    QTest::newRow("swapped") << "TFormSplash"
                             << "Pindra Tray Application"
                             << "Pindra Tray Application"
                             << "TFormSplash";
    QTest::newRow("caption case") << "TFormSplash"
                                  << "Pindra Tray Application"
                                  << "TFormSplash"
                                  << "pindra tray application";
    QTest::newRow("class empty") << ""
                                 << "x"
                                 << "x"
                                 << "";
    // Both pairs join to the same characters, and code that stopped at the NUL would see the same
    // class "a" in both.
    QTest::newRow("embedded NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "c"
                                  << "a" << QString(QChar(0) + QStringLiteral("bc"));
    // A lossy conversion that replaced invalid surrogates would make these two captions equal.
    QTest::newRow("different lone surrogates")
        << "C" << QString(QChar(0xD800)) << "C" << QString(QChar(0xD801));
}

void MessageWireTest::keyTellsClassAndCaptionApart()
{
    QFETCH(QString, classA);
    QFETCH(QString, captionA);
    QFETCH(QString, classB);
    QFETCH(QString, captionB);
    QVERIFY(WindowKey(classA, captionA) != WindowKey(classB, captionB));
    // The key is deterministic: fresh copies of the same strings give the same key.
    QCOMPARE(WindowKey(classA, captionA), WindowKey(QString(classA), QString(captionA)));
}

void MessageWireTest::newerNameSortsFirst()
{
    // The fields are createdNs 100, pid 50 and serial 7. Each variant below changes one of them.
    WindowSocketName older{QStringLiteral("k"), 100, 50, 7};
    WindowSocketName later = older;
    later.createdNs = 101;
    QVERIFY(later.isNewerThan(older));
    QVERIFY(!older.isNewerThan(later));
    // Same instant: the order is still fixed, by process and then serial.
    WindowSocketName sameTimeNextSerial = older;
    sameTimeNextSerial.serial = 8;
    QVERIFY(sameTimeNextSerial.isNewerThan(older));
    // A name is never newer than itself, so isNewerThan is a strict order.
    QVERIFY(!older.isNewerThan(older));
}

QTEST_GUILESS_MAIN(MessageWireTest)
#include "tst_message_wire.moc"
