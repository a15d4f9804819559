// What one note save costs. A note saves its whole text at every key release, so this times
// SaveTextFile on a note that changes by one character per save, as while typing, for a typical small
// note and for large ones: the time the key release waits, and the time until the save has settled
// on the disk in the background. Prints median and 95th percentile per size and the ratio to the goal
// (a median wait under 5 ms for the small note). Then it pastes 20,000 characters into a real note
// window (offscreen, in a private home) and times the paste until its save has run.
#include "bench/support/Figures.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"
#include "note/TextSaveTimer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace pindra;

namespace {

constexpr int DefaultRuns = 200;
constexpr double GoalMedianMs = 5.0;

struct NoteSize
{
    const char *label;
    int characters;
};

// Lines of ordinary words, about as many characters as asked for.
QString NoteText(int characters)
{
    const QString line =
        QStringLiteral("Call the garage about the brakes before Friday, then pay the bill.\n");
    QString text;
    while (text.size() < characters)
        text += line;
    text.truncate(characters);
    return text;
}

double Percentile(QList<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const auto index = static_cast<qsizetype>(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::clamp<qsizetype>(index, 0, values.size() - 1)];
}

struct Timings
{
    QList<double> waitMs;    // until SaveTextFile returns, as a key release waits
    QList<double> settledMs; // until the save's background step is done as well
};

// Times each save of a note that gains one character per save; the first, which creates the file,
// is not counted. Each save starts once the one before has settled, as with key releases some tens of
// milliseconds apart.
Timings TimeSaves(const QString &path, const QString &base, int runs)
{
    Timings timings;
    QString text = base;
    for (int run = 0; run <= runs; ++run) {
        text += QLatin1Char(run % 2 ? 'a' : ' ');
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!SaveTextFile(path, text, &error))
            qFatal("%s", qPrintable(error));
        const double waitMs = ElapsedMs(timer);
        WaitForSavesToSettle();
        if (run > 0) {
            timings.waitMs << waitMs;
            timings.settledMs << ElapsedMs(timer);
        }
    }
    return timings;
}

// The note's save after a change without a key runs on a zero-interval timer; it is done once that
// timer no longer runs.
void RunUntilSaved(const TFormNote &note)
{
    const auto *saveTimer = note.findChild<TextSaveTimer *>(QStringLiteral("TextSaveTimer"));
    do
        QCoreApplication::processEvents();
    while (saveTimer->isPending());
}

// Times Paste from the note's menu into an empty note, until the pasted text is saved.
Timings TimePastes(const QString &text, int runs)
{
    QGuiApplication::clipboard()->setText(text);
    NoteProcess process;
    TFormNote note(process);
    auto *memo = note.findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
    Timings timings;
    for (int run = 0; run <= runs; ++run) {
        memo->clear(); // blank text removes the file
        RunUntilSaved(note);
        WaitForSavesToSettle();
        QElapsedTimer timer;
        timer.start();
        note.Paste1Click();
        RunUntilSaved(note);
        const double waitMs = ElapsedMs(timer);
        WaitForSavesToSettle();
        if (!QFile::exists(note.NoteFileName()))
            qFatal("the pasted text was not saved");
        if (run > 0) {
            timings.waitMs << waitMs;
            timings.settledMs << ElapsedMs(timer);
        }
    }
    return timings;
}

// The note window keeps its files in the home folder: here a private one inside the bench's folder.
void UsePrivateHome(const QString &folder)
{
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", folder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void Report(const char *what, const QList<double> &ms)
{
    std::printf("  %-9s median %7.2f ms   p95 %7.2f ms   max %7.2f ms\n", what, Median(ms),
                Percentile(ms, 0.95), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : DefaultRuns;
    // The current folder by default, so the saves hit a real disk rather than a memory file system.
    const QString parent = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    QTemporaryDir folder(QDir(parent).filePath(QStringLiteral("note-save-bench-XXXXXX")));
    if (!folder.isValid())
        qFatal("cannot make a folder in %s", qPrintable(parent));
    UsePrivateHome(folder.path());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    std::printf("%d saves per size in %s\n", runs, qPrintable(folder.path()));
    const NoteSize sizes[] = {{"small note (300 characters)", 300},
                              {"large note (20,000 characters)", 20000},
                              {"very large note (500,000 characters)", 500000}};
    double smallMedian = 0;
    for (const NoteSize &size : sizes) {
        const QString path = folder.filePath(QString::fromLatin1(size.label).section(QLatin1Char(' '), 0, 1) +
                                             QStringLiteral(".txt"));
        const Timings timings = TimeSaves(path, NoteText(size.characters), runs);
        if (size.characters == sizes[0].characters)
            smallMedian = Median(timings.waitMs);
        std::printf("%s\n", size.label);
        Report("wait", timings.waitMs);
        Report("settled", timings.settledMs);
    }
    std::printf("small note median wait / goal (%.0f ms): %.2f\n", GoalMedianMs, smallMedian / GoalMedianMs);

    const Timings pastes = TimePastes(NoteText(20000), runs);
    std::printf("Paste of 20,000 characters into a note window, until saved\n");
    Report("wait", pastes.waitMs);
    Report("settled", pastes.settledMs);
    return 0;
}
