// Notes that end together (a logout ends them all at once) each store their geometry and type in
// Pindra.ini. Two processes store distinct sets over and over while this one keeps reading: every set
// read, during the run and at its end, must be one note's, never one note's place with another's size.
#include "note/NoteSettingsFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <set>
#include <vector>

using namespace pindra;

class TestNoteSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void notesEndingTogetherNeverMixTheirSets();
};

namespace {

constexpr int SavesPerWriter = 1000;
constexpr int WriterStride = 1000000; // see note_geometry_writer

std::unique_ptr<QProcess> StartWriter(const QString &file, int writer)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(PINDRA_TEST_BIN_DIR "/note_geometry_writer"),
                   {file, QString::number(writer), QString::number(SavesPerWriter)});
    return process;
}

// The writer whose save the set is (0 for the seed), or -1 when the set mixes saves.
int WriterOf(const NoteGeometrySettings &set)
{
    const bool oneSave = set.top == set.left && set.width == set.left && set.height == set.left &&
                         set.noteType == set.left % WriterStride % 4 + 1;
    return oneSave ? set.left / WriterStride : -1;
}

QString Shown(const NoteGeometrySettings &set)
{
    return QStringLiteral("Left=%1 Top=%2 Width=%3 Height=%4 DefaultNoteType=%5")
        .arg(set.left)
        .arg(set.top)
        .arg(set.width)
        .arg(set.height)
        .arg(set.noteType.value_or(-1));
}

} // namespace

void TestNoteSettingsFile::notesEndingTogetherNeverMixTheirSets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Pindra.ini"));
    {
        IniFile seed(file);
        NoteGeometrySettings{.left = 0, .top = 0, .width = 0, .height = 0, .noteType = 1}.Save(seed);
    }
    const NoteGeometrySettings missing{
        .left = -1, .top = -1, .width = -1, .height = -1, .noteType = std::nullopt};

    std::vector<std::unique_ptr<QProcess>> writers;
    writers.push_back(StartWriter(file, 1));
    writers.push_back(StartWriter(file, 2));
    for (const auto &writer : writers)
        QVERIFY2(writer->waitForStarted(), qPrintable(writer->errorString()));
    const auto running = [&writers] {
        for (const auto &writer : writers) {
            if (writer->state() != QProcess::NotRunning && !writer->waitForFinished(0))
                return true;
        }
        return false;
    };

    std::set<int> writersSeen;
    int reads = 0;
    while (running()) {
        const NoteGeometrySettings set = NoteGeometrySettings::Load(IniFile(file).Read(), missing);
        QVERIFY2(WriterOf(set) >= 0, qPrintable(Shown(set)));
        writersSeen.insert(WriterOf(set));
        ++reads;
    }
    qDebug("%d reads during the saves, sets of %zu writers seen", reads, writersSeen.size());

    for (const auto &writer : writers) {
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    const NoteGeometrySettings last = NoteGeometrySettings::Load(IniFile(file).Read(), missing);
    QVERIFY2(WriterOf(last) == 1 || WriterOf(last) == 2, qPrintable(Shown(last)));
    QCOMPARE(last.left % WriterStride, SavesPerWriter - 1); // the last save of the writer ending last
}

QTEST_GUILESS_MAIN(TestNoteSettingsFile)
#include "tst_note_settings_file.moc"
