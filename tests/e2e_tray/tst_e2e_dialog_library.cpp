// The real tray host binding the file dialog library at its start: which stand-in library it
// loads at all, seen through the stand-ins' load log. The binding is done before the splash shows.
#include "tests/e2e/E2eSession.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using WindowQuery = E2eSession::WindowQuery;

namespace {

const QString CompleteLibrary = QStringLiteral(KESTRIX_STANDIN_COMPLETE);
const QString IncompleteLibrary = QStringLiteral(KESTRIX_STANDIN_INCOMPLETE);

// Copies a built program into the folder under its own name and adds owner execute to the source's
// permissions. It answers false when the copy fails, for example when the target already exists,
// because QFile::copy does not overwrite.
bool copyProgram(const QString &name, const QString &folder)
{
    const QString source = E2eSession::programPath(name);
    const QString target = folder + QLatin1Char('/') + name;
    return QFile::copy(source, target) &&
           QFile::setPermissions(target, QFile::permissions(source) | QFileDevice::ExeOwner);
}

} // namespace

class TestE2eDialogLibrary : public QObject
{
    Q_OBJECT

private slots:
    void hostLoadsOnlyTheFirstLibraryFound_data();
    void hostLoadsOnlyTheFirstLibraryFound();
};

void TestE2eDialogLibrary::hostLoadsOnlyTheFirstLibraryFound_data()
{
    QTest::addColumn<QString>("beside");       // the stand-in beside the host: "complete", "incomplete"
    QTest::addColumn<bool>("inCurrentFolder"); // the complete stand-in in the host's current folder
    QTest::addColumn<QString>("libraryPath");  // {complete}: the complete stand-in's folder
    QTest::addColumn<QStringList>("loaded");

    const QStringList complete{QStringLiteral("complete")};
    QTest::newRow("on the library path") << QString() << false << "{complete}" << complete;
    QTest::newRow("in the current folder, reached through ';'")
        << QString() << true << "/nonexistent;" << QStringList();
    QTest::newRow("incomplete beside the host, complete on the library path")
        << "incomplete" << false << "{complete}" << QStringList{QStringLiteral("without-settings-window")};
}

void TestE2eDialogLibrary::hostLoadsOnlyTheFirstLibraryFound()
{
    QFETCH(QString, beside);
    QFETCH(bool, inCurrentFolder);
    QFETCH(QString, libraryPath);
    QFETCH(QStringList, loaded);

    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QString host = QStringLiteral("Lumora");
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    if (!beside.isEmpty()) {
        QVERIFY(copyProgram(QStringLiteral("Lumora"), programs.path()));
        QVERIFY(copyProgram(QStringLiteral("Pindra"), programs.path()));
        QVERIFY(QFile::copy(beside == QLatin1String("complete") ? CompleteLibrary : IncompleteLibrary,
                            programs.filePath(QStringLiteral("libKestrix.so"))));
        host = programs.filePath(QStringLiteral("Lumora"));
    }
    // Programs start in the home folder.
    if (inCurrentFolder)
        QVERIFY(QFile::copy(CompleteLibrary, session.homePath() + QStringLiteral("libKestrix.so")));
    // Rows without the "{complete}" marker, such as "/nonexistent;", keep their path as written.
    libraryPath.replace(QStringLiteral("{complete}"), QFileInfo(CompleteLibrary).absolutePath());
    session.setEnvironmentVariable(QStringLiteral("LD_LIBRARY_PATH"), libraryPath);
    const QString loadLog = session.homePath() + QStringLiteral("kestrix-loaded.log");
    session.setEnvironmentVariable(QStringLiteral("KESTRIX_STANDIN_LOAD_LOG"), loadLog);

    QProcess *process = session.startProgram(host);
    QVERIFY2(process, qPrintable(session.errorString()));
    const WindowQuery splash{process->processId(), QStringLiteral("^Pindra Tray Application$"), {}};
    QVERIFY2(session.waitForWindow(splash), qPrintable(session.errorString()));
    // A missing log reads as empty, which matches rows that expect no load. SkipEmptyParts drops
    // the empty piece after the final newline.
    const QByteArray logged = session.readFile(loadLog).value_or(QByteArray());
    QCOMPARE(QString::fromUtf8(logged).split(QLatin1Char('\n'), Qt::SkipEmptyParts), loaded);
    // Whichever library it bound, the host must still be running.
    QCOMPARE(process->state(), QProcess::Running);
}

QTEST_MAIN(TestE2eDialogLibrary)
#include "tst_e2e_dialog_library.moc"
