/*
 * Checks IsNewerVersion, which compares a running version string with a candidate part by part,
 * and SplitText, which splits text on a delimiter into a list. The version rows fix that up to
 * four dot-separated numbers are compared as numbers, left to right. Missing, non-number, negative
 * or out-of-range parts count as 0, and extra parts or trailing words are ignored. The split rows
 * fix white-space trimming, white space and control characters as separators, empty parts and
 * quoting with double quotes.
 */
#include "common/text/SplitText.h"
#include "common/paths/VersionCompare.h"

#include <QTest>

using namespace pindra;

class TestVersionCompare : public QObject
{
    Q_OBJECT

private slots:
    void isNewerVersion_data();
    void isNewerVersion();
    void splitText_data();
    void splitText();
    void splitTextClearsTheList();
};

void TestVersionCompare::isNewerVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newer");

    // The first differing part decides: 4 against 5 in the third part makes the candidate newer,
    // whatever the fourth part holds.
    QTest::newRow("build part decides") << "1.4.4.182"
                                        << "1.4.5.0" << true;
    QTest::newRow("equal") << "1.4.4.182"
                           << "1.4.4.182" << false;
    QTest::newRow("second part decides before later ones") << "1.4.4.182"
                                                           << "1.3.9.999" << false;
    QTest::newRow("major part decides") << "1.4.4.182"
                                        << "2.0.0.0" << true;
    QTest::newRow("older major with newer minor") << "2.0.0.0"
                                                  << "1.5.0.0" << false;
    QTest::newRow("missing parts count as 0") << "1.4"
                                              << "1.4.0.0" << false;
    QTest::newRow("missing fourth part on the candidate") << "1.2.3.0"
                                                          << "1.2.3" << false;
    QTest::newRow("trailing line break") << "1.4.4.182"
                                         << "1.4.5.0\n"
                                         << true;
    QTest::newRow("trailing CR LF, equal") << "1.2.3.4"
                                           << "1.2.3.4\r\n"
                                           << false;
    // An empty candidate or a page of HTML has no readable number parts and is not newer.
    QTest::newRow("empty candidate") << "1.4.4.182"
                                     << "" << false;
    QTest::newRow("HTML page as candidate") << "1.4.4.182"
                                            << "<html><body>Not found</body></html>" << false;
    // beta reads as 0, so 1.4.beta.7 equals 1.4.0.7. In the next row x also reads as 0, and the
    // fourth part, 8 against 7, decides.
    QTest::newRow("non-number part counts as 0") << "1.4.0.7"
                                                 << "1.4.beta.7" << false;
    QTest::newRow("non-number part, later part decides") << "1.4.0.7"
                                                         << "1.4.x.8" << true;
    QTest::newRow("parts after the fourth ignored") << "1.3.0.0"
                                                    << "1.3.0.0.9" << false;
    // The trailing word is ignored, and the second part, 3 against 2, decides.
    QTest::newRow("trailing word ignored") << "1.2.0.0"
                                           << "1.3.0.0 beta" << true;
    QTest::newRow("unknown running version") << "Unknown version"
                                             << "0.0.0.1" << true;
    QTest::newRow("unknown running version, zero candidate") << "Unknown version"
                                                             << "0.0.0.0" << false;
    // Both -1 and a number too large to hold count as 0, so these candidates equal 1.0.0.0.
    QTest::newRow("negative part") << "1.0.0.0"
                                   << "1.-1.0.0" << false;
    QTest::newRow("out of range part counts as 0") << "1.0.0.0"
                                                   << "1.99999999999.0.0" << false;
    // 9 and 10 are compared as numbers, so 1.10 is newer even though as text it sorts before 1.9.
    QTest::newRow("numbers are compared, not text") << "1.9.0.0"
                                                    << "1.10.0.0" << true;
}

void TestVersionCompare::isNewerVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, candidate);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(current, candidate), newer);
}

void TestVersionCompare::splitText_data()
{
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");

    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    QTest::newRow("empty text") << dot << "" << QStringList();
    // Text that is empty after trimming white space gives an empty list, not a list with one empty
    // part.
    QTest::newRow("only white space") << dot << " \t\r\n" << QStringList();
    QTest::newRow("plain parts") << dot << "1.4.4.182" << QStringList{"1", "4", "4", "182"};
    QTest::newRow("white space around the text") << dot << "  1.2 \r\n" << QStringList{"1", "2"};
    // Spaces and tabs split parts even when the delimiter is a comma, and a run of them counts as
    // one separator. White space beside a delimiter adds no empty part.
    QTest::newRow("white space runs separate parts") << comma << "a  b\tc" << QStringList{"a", "b", "c"};
    QTest::newRow("white space around a delimiter") << comma << "a , b" << QStringList{"a", "b"};
    QTest::newRow("control characters separate") << comma
                                                 << QString("a\x01"
                                                            "b")
                                                 << QStringList{"a", "b"};
    // Delimiters with nothing, or only white space, between them give an empty part. A leading or
    // trailing delimiter gives an empty part at that end.
    QTest::newRow("adjacent delimiters") << comma << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("delimiters with space between") << comma << "a, ,b" << QStringList{"a", "", "b"};
    QTest::newRow("leading delimiter") << comma << ",a" << QStringList{"", "a"};
    QTest::newRow("trailing delimiter") << comma << "a," << QStringList{"a", ""};
    QTest::newRow("only a delimiter") << comma << "," << QStringList{"", ""};
    // A delimiter followed only by trailing white space gives no empty last part, unlike a bare
    // trailing comma.
    QTest::newRow("delimiter followed by space at the end") << comma << "a, " << QStringList{"a"};
    // A part starting with a double quote runs to its closing quote and keeps delimiters and
    // spaces. A doubled quote inside it stands for one quote.
    QTest::newRow("quoted part keeps delimiters and spaces")
        << comma << R"("a, b",c)" << QStringList{"a, b", "c"};
    QTest::newRow("doubled quotes") << comma << R"("say ""hi""",x)" << QStringList{R"(say "hi")", "x"};
    QTest::newRow("empty quoted part") << comma << R"("",x)" << QStringList{"", "x"};
    // An unclosed quote takes the rest of the text. Text right after a closing quote starts a new
    // part, and a quote that is not at the start of a part is kept as a plain character.
    QTest::newRow("unclosed quote takes the rest") << comma << R"(a,"b,c)" << QStringList{"a", "b,c"};
    QTest::newRow("text right after a closing quote is a new part")
        << comma << R"("ab"cd)" << QStringList{"ab", "cd"};
    QTest::newRow("quote inside a plain part is kept") << comma << R"(a"b)" << QStringList{R"(a"b)"};
    // Non-ASCII characters are kept as they are.
    QTest::newRow("non-ASCII parts") << dot << QString::fromUtf8("ä.€") << QStringList{"ä", "€"};
}

void TestVersionCompare::splitText()
{
    QFETCH(QChar, delimiter);
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QStringList list;
    SplitText(delimiter, text, list);
    QCOMPARE(list, parts);
}

void TestVersionCompare::splitTextClearsTheList()
{
    // SplitText clears the list it is given before filling it, so the old entries are gone.
    QStringList list{"old", "entries"};
    SplitText(QLatin1Char('.'), QStringLiteral("1.2"), list);
    QCOMPARE(list, (QStringList{"1", "2"}));
}

QTEST_GUILESS_MAIN(TestVersionCompare)
#include "tst_paths_version_compare.moc"
