// The file dialog component without a dialog library: the system dialogs stand in, asked
// through the file dialog seam, and each dialog remembers its last folder and filter.
#include "components/FileDialogAnswer.h"
#include "components/KestrixDialog.h"
#include "components/KestrixFilter.h"
#include "components/KestrixLibrary.h"
#include "tray/AlarmSoundDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <vector>

using namespace pindra;

namespace {

// Tests the file dialog component when no dialog library is bound, so TKestrixDialog asks the
// system dialog through the file dialog seam. FakeSystemDialog takes that seam over with scripted
// answers and records every FileDialogRequest it is given. Before each test, init unbinds the
// library and clears the settings store. A test then configures a dialog, mostly through
// ConfigureAlarmSoundDialog, calls Execute, and checks the request, the dialog's results and the
// folder and filter index remembered under the dialog's GUID. QtNameFilters is tested on its own,
// and ShowSystemFileDialog is driven on a real modal dialog by a timer that plays the user.
const QString SoundGuid = QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D}");

// The tests expect the dialog's memory in this native, user-scoped store, and they read and write
// it directly here.
QSettings rememberedStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmoth"),
                     QStringLiteral("Kestrix"));
}

// Reads "App settings/<guid>/<value>", using the sound dialog's GUID unless another is given. It
// answers an invalid QVariant when nothing is stored, which the tests use to show that nothing was
// written.
QVariant remembered(const QString &value, const QString &guid = SoundGuid)
{
    return rememberedStore().value(QStringLiteral("App settings/%1/%2").arg(guid, value));
}

// Syncs at once so that the value is in the store before a dialog created afterwards opens its own
// QSettings on it.
void remember(const QString &value, const QVariant &content, const QString &guid = SoundGuid)
{
    QSettings store = rememberedStore();
    store.setValue(QStringLiteral("App settings/%1/%2").arg(guid, value), content);
    store.sync();
}

// Stands in for the user at the system dialog: records each request and gives the next answer.
class FakeSystemDialog
{
public:
    // While this object lives, every system dialog request lands in the lambda. Answers are handed
    // out in the order they were queued, and once they run out each further request gets
    // std::nullopt, a cancel. For example, answer() then cancel() gives files to the first Execute
    // and a cancel to the second and third.
    FakeSystemDialog()
        : m_seam(FileDialogSeam(), [this](QWidget *, const FileDialogRequest &request) {
              requests.push_back(request);
              return m_next < m_answers.size() ? m_answers.at(m_next++) : std::nullopt;
          })
    {}
    // The filterIndex is 0-based, like FileDialogRequest::selectedFilter.
    void answer(const QStringList &files, int filterIndex = 0)
    {
        m_answers.push_back(FileDialogAnswer{files, filterIndex});
    }
    void cancel() { m_answers.push_back(std::nullopt); }

    // Every request the seam received, in call order; tests look at front() or back().
    std::vector<FileDialogRequest> requests;

private:
    std::vector<std::optional<FileDialogAnswer>> m_answers;
    std::size_t m_next = 0;
    // Declared last, so it is built after the vectors its lambda uses and destroyed before them,
    // which removes the seam first.
    ScopedSeam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> m_seam;
};

// The Qt filter list that the sound dialog's filter text turns into; tests use it both as input
// and as the expected request.
QStringList trayFilters()
{
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    return QtNameFilters(dialog.Filter());
}

} // namespace

class TestKestrixFallback : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void filterTextBecomesQtFilters_data();
    void filterTextBecomesQtFilters();
    void qtOffersEveryPatternOfTheTrayFilter_data();
    void qtOffersEveryPatternOfTheTrayFilter();

    void firstUsePreselectsFirstFilterInInitialDir();
    void confirmedChoiceIsRememberedAndOfferedNextTime();
    void cancelChangesNothing();
    void folderOutsideAnExistingDirectoryIsNotStored();
    void multiSelectionKeepsEveryFile();
    void folderModeAnswersWithTrailingSlash();
    void initialDirWinsOverRememberedFolder_data();
    void initialDirWinsOverRememberedFolder();
    void storedFilterIndexThatIsNoIntegerReadsAsZero_data();
    void storedFilterIndexThatIsNoIntegerReadsAsZero();
    void optionsMapOntoSystemDialog_data();
    void optionsMapOntoSystemDialog();
    void failingDialogCountsAsCancel();
    void systemDialogOpensOverItsOwnerWindow();
    void systemDialogGetsTheRequest_data();
    void systemDialogGetsTheRequest();
};

void TestKestrixFallback::init()
{
    // Whatever the machine has: these tests are about the dialogs without the library.
    UnbindKestrixLibrary();
    // Without this, a folder or filter index remembered by an earlier test would change the
    // request the next test expects.
    QSettings store = rememberedStore();
    store.clear();
    store.sync();
}

void TestKestrixFallback::filterTextBecomesQtFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    // The description keeps its own parentheses and commas, and the Qt patterns are added after
    // it, joined by spaces. The MPEG row's *.mp4 shows that the patterns come from the pattern
    // part and not from the description, and "*.*" becomes "*".
    QTest::newRow("tray host's sound filter")
        << dialog.Filter()
        << QStringList{
               QStringLiteral(
                   "All Supported Audio files (*.mp3 *.mp2 *.mp1 *.mpa *.wav *.mod *.mo3 *.it *.xm "
                   "*.s3m *.mtm *.umx *.ogg)"),
               QStringLiteral("MPEG Streams (*.mp3,*.mp2,*.mp1,*.mpa) (*.mp3 *.mp2 *.mp1 *.mpa *.mp4)"),
               QStringLiteral("WAV Streams (*.wav) (*.wav)"),
               QStringLiteral(
                   "Music Modules (*.mod,*.mo3,*.it,*.xm,*.s3m,*.mtm,*.umx) (*.mod *.mo3 *.it *.xm "
                   "*.s3m *.mtm *.umx)"),
               QStringLiteral("Ogg Vorbis (*.ogg) (*.ogg)"),
               QStringLiteral("All files (*.*) (*)"),
           };
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one pair") << QStringLiteral("Text|*.txt") << QStringList{QStringLiteral("Text (*.txt)")};
    // A trailing description with no pattern part gets "*".
    QTest::newRow("description without patterns")
        << QStringLiteral("A|*.a|B") << QStringList{QStringLiteral("A (*.a)"), QStringLiteral("B (*)")};
    // Of the pieces between semicolons, "*.a b", "*.(c)", the empty piece and the repeated "*.d"
    // all vanish, which leaves one "*.d".
    QTest::newRow("patterns Qt cannot read are left out")
        << QStringLiteral("Odd|*.a b; *.(c);*.d;;*.d") << QStringList{QStringLiteral("Odd (*.d)")};
    // An empty description gives just the parenthesised patterns, with no leading space.
    QTest::newRow("no description") << QStringLiteral("|*.a") << QStringList{QStringLiteral("(*.a)")};
}

void TestKestrixFallback::filterTextBecomesQtFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtNameFilters(filter), expected);
}

void TestKestrixFallback::qtOffersEveryPatternOfTheTrayFilter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("all supported") << 0 << QStringList{"*.mp3", "*.mp2", "*.mp1", "*.mpa", "*.wav",
                                                       "*.mod", "*.mo3", "*.it",  "*.xm",  "*.s3m",
                                                       "*.mtm", "*.umx", "*.ogg"};
    QTest::newRow("MPEG, with the pattern its description leaves out")
        << 1 << QStringList{"*.mp3", "*.mp2", "*.mp1", "*.mpa", "*.mp4"};
    QTest::newRow("WAV") << 2 << QStringList{"*.wav"};
    QTest::newRow("all files") << 5 << QStringList{"*"};
}

// Checks that Qt's own non-native dialog reads back the same patterns, for the rows chosen by
// index.
void TestKestrixFallback::qtOffersEveryPatternOfTheTrayFilter()
{
    QFETCH(int, index);
    QFETCH(QStringList, patterns);
    // Qt's own dialog filters its file list with the patterns it reads from the filter text.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(trayFilters());
    // selectNameFilter matches by exact text, so the string comes from the same trayFilters list
    // that was set.
    dialog.selectNameFilter(trayFilters().at(index));
    // The widget-based dialog keeps its file list in a QFileSystemModel child, and the model's
    // nameFilters are the patterns parsed from the selected filter.
    auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), patterns);
}

// With nothing remembered, the request starts in InitialDir with the first filter selected, and
// the title, default suffix and current FileName are passed through unchanged.
void TestKestrixFallback::firstUsePreselectsFirstFilterInInitialDir()
{
    FakeSystemDialog user;
    user.cancel();
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    dialog.setInitialDir(QStringLiteral("/usr/share/sounds"));
    dialog.setDialogTitle(QStringLiteral("Alarm"));
    dialog.setDefaultExt(QStringLiteral("wav"));
    dialog.setFileName(QStringLiteral("/old/ring.wav"));

    QCOMPARE(dialog.Execute(), false);
    // The 1u keeps QCOMPARE's types in line with the vector's unsigned size.
    QCOMPARE(user.requests.size(), 1u);
    const FileDialogRequest &request = user.requests.front();
    QCOMPARE(request.kind, FileDialogKind::Open);
    QCOMPARE(request.startFolder, QStringLiteral("/usr/share/sounds"));
    QCOMPARE(request.selectedFilter, 0);
    QCOMPARE(request.nameFilters, trayFilters());
    QCOMPARE(request.title, QStringLiteral("Alarm"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("wav"));
    QCOMPARE(request.fileName, QStringLiteral("/old/ring.wav"));

    // Without InitialDir and memory the system dialog picks its own start.
    dialog.setInitialDir({});
    user.cancel();
    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(user.requests.back().startFolder, QString());
}

// A confirmed file sets FileName, Files, FilterIndex and Path, where Path is the file's folder
// with a trailing slash. The same folder and the filter index are remembered, and a fresh dialog
// with the same GUID reopens with both.
void TestKestrixFallback::confirmedChoiceIsRememberedAndOfferedNextTime()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString chosen = folder.filePath(QStringLiteral("bell.wav"));
    FakeSystemDialog user;
    user.answer({chosen}, 2);
    {
        TKestrixDialog dialog;
        ConfigureAlarmSoundDialog(dialog);
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FileName(), chosen);
        QCOMPARE(dialog.Path(), folder.path() + QLatin1Char('/'));
        QCOMPARE(dialog.Files(), QStringList{chosen});
        QCOMPARE(dialog.FilterIndex(), 2);
    }
    // The memory is read only after the first dialog has been destroyed.
    QCOMPARE(remembered(QStringLiteral("Filter index")).toInt(), 2);
    QCOMPARE(remembered(QStringLiteral("Folder")).toString(), folder.path() + QLatin1Char('/'));
    // Another dialog keeps a memory of its own.
    QVERIFY(!remembered(QStringLiteral("Folder"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
                 .isValid());

    // A new instance of the same dialog, as after a restart, reopens where the user left it.
    user.cancel();
    TKestrixDialog again;
    ConfigureAlarmSoundDialog(again);
    QCOMPARE(again.Execute(), false);
    QCOMPARE(user.requests.back().selectedFilter, 2);
    QCOMPARE(user.requests.back().startFolder, folder.path() + QLatin1Char('/'));
}

// The remembered filter 4 wins over setFilterIndex(1) in the request. After the cancel, FileName
// keeps its old value, Files is empty, FilterIndex reads -1 and the memory is left as it was.
void TestKestrixFallback::cancelChangesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    remember(QStringLiteral("Folder"), folder.path() + QLatin1Char('/'));
    remember(QStringLiteral("Filter index"), 4);
    FakeSystemDialog user;
    user.cancel();
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    dialog.setFileName(QStringLiteral("/music/previous.wav"));
    dialog.setFilterIndex(1); // read back only; the remembered filter is the one offered
    QCOMPARE(dialog.FilterIndex(), 1);

    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(user.requests.front().selectedFilter, 4);
    QCOMPARE(dialog.FileName(), QStringLiteral("/music/previous.wav"));
    QVERIFY(dialog.Files().isEmpty());
    QCOMPARE(dialog.FilterIndex(), -1);
    QCOMPARE(remembered(QStringLiteral("Folder")).toString(), folder.path() + QLatin1Char('/'));
    QCOMPARE(remembered(QStringLiteral("Filter index")).toInt(), 4);
}

// Path follows the chosen file even when its folder does not exist. Only the remembered Folder
// keeps its old value, while filter index 1 is still stored.
void TestKestrixFallback::folderOutsideAnExistingDirectoryIsNotStored()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    remember(QStringLiteral("Folder"), folder.path() + QLatin1Char('/'));
    FakeSystemDialog user;
    user.answer({QStringLiteral("/nonexistent-pindra-folder/new.wav")}, 1);
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);

    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Path(), QStringLiteral("/nonexistent-pindra-folder/"));
    QCOMPARE(remembered(QStringLiteral("Folder")).toString(), folder.path() + QLatin1Char('/'));
    QCOMPARE(remembered(QStringLiteral("Filter index")).toInt(), 1);
}

// This dialog has no filter or GUID configured. FileName is the first selected file, and Path is
// that file's folder.
void TestKestrixFallback::multiSelectionKeepsEveryFile()
{
    const QStringList chosen{QStringLiteral("/music/a.wav"), QStringLiteral("/music/b.ogg"),
                             QStringLiteral("/music/c.mp3")};
    FakeSystemDialog user;
    user.answer(chosen, 0);
    TKestrixDialog dialog;
    dialog.setOptions(TOpenOption::ofAllowMultiSelect);

    QVERIFY(dialog.Execute());
    QVERIFY(user.requests.front().multiSelect);
    QCOMPARE(dialog.Files(), chosen);
    QCOMPARE(dialog.FileName(), chosen.first());
    QCOMPARE(dialog.Path(), QStringLiteral("/music/"));
}

// In folder mode the remembered folder is the start, the answer gets a trailing slash, and
// FilterIndex becomes -1. That -1 is also stored, replacing the remembered 3.
void TestKestrixFallback::folderModeAnswersWithTrailingSlash()
{
    QTemporaryDir remembered1, chosen;
    QVERIFY(remembered1.isValid() && chosen.isValid());
    remember(QStringLiteral("Folder"), remembered1.path() + QLatin1Char('/'));
    remember(QStringLiteral("Filter index"), 3);
    FakeSystemDialog user;
    user.answer({chosen.path()}, 0);
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    dialog.setDialogType(TFSDialogType::fsdtFolderDialog);
    dialog.setDialogTitle(QStringLiteral("Where?"));

    QVERIFY(dialog.Execute());
    const FileDialogRequest &request = user.requests.front();
    QCOMPARE(request.kind, FileDialogKind::Folder);
    QCOMPARE(request.title, QStringLiteral("Where?"));
    QCOMPARE(request.startFolder, remembered1.path() + QLatin1Char('/'));
    const QString folder = chosen.path() + QLatin1Char('/');
    QCOMPARE(dialog.FileName(), folder);
    QCOMPARE(dialog.Path(), folder);
    QCOMPARE(dialog.Files(), QStringList{folder});
    QCOMPARE(dialog.FilterIndex(), -1);
    QCOMPARE(remembered(QStringLiteral("Folder")).toString(), folder);
    QCOMPARE(remembered(QStringLiteral("Filter index")).toInt(), -1);

    // A cancelled folder choice keeps the previous one.
    user.cancel();
    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(dialog.FileName(), folder);
    QCOMPARE(remembered(QStringLiteral("Folder")).toString(), folder);
}

void TestKestrixFallback::initialDirWinsOverRememberedFolder_data()
{
    QTest::addColumn<TFSDialogType>("type");
    QTest::addColumn<FileDialogKind>("kind");
    QTest::newRow("open") << TFSDialogType::fsdtOpenDialog << FileDialogKind::Open;
    QTest::newRow("save") << TFSDialogType::fsdtSaveDialog << FileDialogKind::Save;
    QTest::newRow("folder") << TFSDialogType::fsdtFolderDialog << FileDialogKind::Folder;
}

// For every dialog kind, a set InitialDir is the start folder even when a folder is remembered.
void TestKestrixFallback::initialDirWinsOverRememberedFolder()
{
    QFETCH(TFSDialogType, type);
    QFETCH(FileDialogKind, kind);
    QTemporaryDir stored;
    QVERIFY(stored.isValid());
    remember(QStringLiteral("Folder"), stored.path() + QLatin1Char('/'));
    FakeSystemDialog user;
    user.cancel();
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    dialog.setDialogType(type);
    dialog.setInitialDir(QStringLiteral("/srv/sounds"));

    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(user.requests.front().kind, kind);
    QCOMPARE(user.requests.front().startFolder, QStringLiteral("/srv/sounds"));
}

void TestKestrixFallback::storedFilterIndexThatIsNoIntegerReadsAsZero_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("text") << QVariant(QStringLiteral("two"));
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")});
    QTest::newRow("empty") << QVariant(QString());
}

// A stored value that is no integer (text, a list or an empty string) selects filter 0. The
// confirmed answer then stores its own index, 1.
void TestKestrixFallback::storedFilterIndexThatIsNoIntegerReadsAsZero()
{
    QFETCH(QVariant, stored);
    remember(QStringLiteral("Filter index"), stored);
    FakeSystemDialog user;
    user.answer({QStringLiteral("/music/a.wav")}, 1);
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);

    QVERIFY(dialog.Execute());
    QCOMPARE(user.requests.size(), 1u);
    QCOMPARE(user.requests.front().selectedFilter, 0);
    QCOMPARE(remembered(QStringLiteral("Filter index")).toInt(), 1);
}

void TestKestrixFallback::optionsMapOntoSystemDialog_data()
{
    QTest::addColumn<TOpenOptions>("options");
    QTest::addColumn<QString>("expected"); // the request's switches that differ from the defaults

    QTest::newRow("none") << TOpenOptions() << QString();
    QTest::newRow("multi-selection") << TOpenOptions(TOpenOption::ofAllowMultiSelect)
                                     << QStringLiteral("multiSelect");
    QTest::newRow("file must exist") << TOpenOptions(TOpenOption::ofFileMustExist)
                                     << QStringLiteral("fileMustExist");
    QTest::newRow("overwrite prompt")
        << TOpenOptions(TOpenOption::ofOverwritePrompt) << QStringLiteral("confirmOverwrite");
    QTest::newRow("hidden files") << TOpenOptions(TOpenOption::ofForceShowHidden)
                                  << QStringLiteral("showHidden");
    QTest::newRow("links not followed")
        << TOpenOptions(TOpenOption::ofNoDereferenceLinks) << QStringLiteral("noSymlinks");
    QTest::newRow("read-only") << TOpenOptions(TOpenOption::ofReadOnly) << QStringLiteral("readOnly");
    QTest::newRow("options without a counterpart")
        << (TOpenOption::ofHideReadOnly | TOpenOption::ofNoChangeDir | TOpenOption::ofShowHelp |
            TOpenOption::ofNoValidate | TOpenOption::ofExtensionDifferent | TOpenOption::ofPathMustExist |
            TOpenOption::ofCreatePrompt | TOpenOption::ofShareAware | TOpenOption::ofNoReadOnlyReturn |
            TOpenOption::ofNoTestFileCreate | TOpenOption::ofNoNetworkButton |
            TOpenOption::ofEnableIncludeNotify | TOpenOption::ofDontAddToRecent | TOpenOption::ofNotModal |
            TOpenOption::ofStayOnTop | TOpenOption::ofReturnPIDLs)
        << QString();
}

// Each option is checked through the request switches it changes. All six switches are joined with
// commas in one fixed order, so a row with one option expects exactly one name.
void TestKestrixFallback::optionsMapOntoSystemDialog()
{
    QFETCH(TOpenOptions, options);
    QFETCH(QString, expected);
    FakeSystemDialog user;
    user.cancel();
    TKestrixDialog dialog;
    dialog.setOptions(options);
    QCOMPARE(dialog.Execute(), false);

    const FileDialogRequest &request = user.requests.front();
    QStringList switches;
    if (request.multiSelect)
        switches << QStringLiteral("multiSelect");
    if (request.fileMustExist)
        switches << QStringLiteral("fileMustExist");
    if (request.confirmOverwrite)
        switches << QStringLiteral("confirmOverwrite");
    if (request.showHidden)
        switches << QStringLiteral("showHidden");
    // resolveSymlinks is on by default, so it is listed only when it is turned off.
    if (!request.resolveSymlinks)
        switches << QStringLiteral("noSymlinks");
    if (request.readOnly)
        switches << QStringLiteral("readOnly");
    QCOMPARE(switches.join(QLatin1Char(',')), expected);
}

// An exception from the seam is treated as a cancel: Execute answers false, FileName is kept, and
// no filter index is stored.
void TestKestrixFallback::failingDialogCountsAsCancel()
{
    ScopedSeam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> failing(
        FileDialogSeam(), [](QWidget *, const FileDialogRequest &) -> std::optional<FileDialogAnswer> {
            throw std::runtime_error("no dialog today");
        });
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    dialog.setFileName(QStringLiteral("/music/previous.wav"));
    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(dialog.FileName(), QStringLiteral("/music/previous.wav"));
    QVERIFY(!remembered(QStringLiteral("Filter index")).isValid());
}

// The system dialog's parent is the owner when that owner is a QWidget, and nullptr for a plain
// QObject owner. A parent given through setDialogParent is used until that widget is destroyed,
// and after that the dialog uses nullptr again.
void TestKestrixFallback::systemDialogOpensOverItsOwnerWindow()
{
    QList<QWidget *> parents;
    ScopedSeam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> seam(
        FileDialogSeam(), [&](QWidget *parent, const FileDialogRequest &) {
            parents.append(parent);
            return std::optional<FileDialogAnswer>();
        });
    QWidget settingsWindow;
    TKestrixDialog owned(&settingsWindow);
    QObject plainOwner;
    TKestrixDialog notOwnedByWindow(&plainOwner);
    QCOMPARE(owned.Execute(), false);
    QCOMPARE(notOwnedByWindow.Execute(), false);
    {
        QWidget other;
        notOwnedByWindow.setDialogParent(&other);
        QCOMPARE(notOwnedByWindow.Execute(), false);
    }
    // A parent that has gone is forgotten.
    QCOMPARE(notOwnedByWindow.Execute(), false);
    QCOMPARE(parents.size(), 4);
    QCOMPARE(parents.at(0), &settingsWindow);
    QCOMPARE(parents.at(1), nullptr);
    // Only checked for being non-null, because the widget it pointed to has been destroyed by now.
    QVERIFY(parents.at(2) != nullptr);
    QCOMPARE(parents.at(3), nullptr);
}

void TestKestrixFallback::systemDialogGetsTheRequest_data()
{
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<bool>("fileMustExist");
    QTest::addColumn<bool>("confirmOverwrite");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("acceptMode");

    // An open dialog with neither flag accepts any file name. fileMustExist turns this into
    // ExistingFile, and multiSelect turns it into ExistingFiles.
    QTest::newRow("open") << FileDialogKind::Open << false << false << false << int(QFileDialog::AnyFile)
                          << int(QFileDialog::AcceptOpen);
    QTest::newRow("open an existing file") << FileDialogKind::Open << false << true << false
                                           << int(QFileDialog::ExistingFile) << int(QFileDialog::AcceptOpen);
    QTest::newRow("open several") << FileDialogKind::Open << true << false << false
                                  << int(QFileDialog::ExistingFiles) << int(QFileDialog::AcceptOpen);
    QTest::newRow("save without prompt") << FileDialogKind::Save << false << false << false
                                         << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave);
    QTest::newRow("save with prompt") << FileDialogKind::Save << false << false << true
                                      << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave);
    QTest::newRow("folder") << FileDialogKind::Folder << false << false << false
                            << int(QFileDialog::Directory) << int(QFileDialog::AcceptOpen);
}

// Runs the real ShowSystemFileDialog. A 10 ms timer plays the user inside the dialog's modal loop.
void TestKestrixFallback::systemDialogGetsTheRequest()
{
    QFETCH(FileDialogKind, kind);
    QFETCH(bool, multiSelect);
    QFETCH(bool, fileMustExist);
    QFETCH(bool, confirmOverwrite);
    QFETCH(int, fileMode);
    QFETCH(int, acceptMode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inner")));

    FileDialogRequest request;
    request.kind = kind;
    request.title = QStringLiteral("Pick one");
    request.startFolder = folder.path();
    request.nameFilters = trayFilters();
    request.selectedFilter = 2;
    request.multiSelect = multiSelect;
    request.fileMustExist = fileMustExist;
    request.confirmOverwrite = confirmOverwrite;
    request.showHidden = true;
    // Its folder differs from startFolder, and the dialog is still expected to open in
    // startFolder.
    request.fileName = QStringLiteral("/elsewhere/tone.wav");

    // The user: looks at the dialog once it is up, then confirms a name in the start folder.
    // What it saw is checked after the dialog has closed, so that a failure never leaves it open.
    struct Seen
    {
        QString title;
        int fileMode = -1;
        int acceptMode = -1;
        QString directory;
        bool dontConfirmOverwrite = false;
        bool showDirsOnly = false;
        bool hidden = false;
        QString nameFilter;
    };
    std::optional<Seen> seen;
    // In the ExistingFile and ExistingFiles modes, Qt will not accept "tone.wav" because it does
    // not exist, so these rows cancel and expect no answer.
    const bool refuses = kind == FileDialogKind::Open && (fileMustExist || multiSelect);
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The timer keeps firing until the modal file dialog is up. Once something has been seen,
        // later ticks do nothing, so the dialog is acted on only once.
        if (!dialog || seen)
            return;
        user.stop();
        seen = Seen{dialog->windowTitle(),
                    int(dialog->fileMode()),
                    int(dialog->acceptMode()),
                    dialog->directory().absolutePath(),
                    dialog->testOption(QFileDialog::DontConfirmOverwrite),
                    dialog->testOption(QFileDialog::ShowDirsOnly),
                    dialog->filter().testFlag(QDir::Hidden),
                    dialog->selectedNameFilter()};
        // In folder mode, the answer is the directory shown when the dialog is accepted, so the
        // test steps into "inner".
        if (kind == FileDialogKind::Folder)
            dialog->setDirectory(QDir(folder.path()).filePath(QStringLiteral("inner")));
        else
            dialog->selectFile(QStringLiteral("tone.wav"));
        if (refuses)
            dialog->reject(); // Qt refuses a file that does not exist; a cancel is enough here
        else
            QMetaObject::invokeMethod(dialog, "accept");
    });
    user.start();

    // Blocks in the modal dialog's event loop, and the timer's slot runs inside that loop.
    const std::optional<FileDialogAnswer> answer = ShowSystemFileDialog(nullptr, request);
    QVERIFY(seen);
    QCOMPARE(seen->title, QStringLiteral("Pick one"));
    QCOMPARE(seen->fileMode, fileMode);
    QCOMPARE(seen->acceptMode, acceptMode);
    QCOMPARE(seen->directory, QDir(folder.path()).absolutePath());
    // DontConfirmOverwrite must be the exact opposite of the request's confirmOverwrite.
    QCOMPARE(seen->dontConfirmOverwrite, !confirmOverwrite);
    QCOMPARE(seen->showDirsOnly, kind == FileDialogKind::Folder);
    QVERIFY(seen->hidden);
    // Folder dialogs show no name filters, so the selected filter is checked only for file
    // dialogs.
    if (kind != FileDialogKind::Folder)
        QCOMPARE(seen->nameFilter, trayFilters().at(2));
    if (refuses) {
        QVERIFY(!answer);
        return;
    }
    QVERIFY(answer);
    const QString expected =
        QDir(folder.path())
            .filePath(kind == FileDialogKind::Folder ? QStringLiteral("inner") : QStringLiteral("tone.wav"));
    QCOMPARE(answer->files, QStringList{expected});
    // A folder answer reports filter 0, and a file answer reports the selected filter, 2.
    QCOMPARE(answer->filterIndex, kind == FileDialogKind::Folder ? 0 : 2);
}

// QTEST_MAIN creates a QApplication, which the widget dialogs in these tests need.
QTEST_MAIN(TestKestrixFallback)
#include "tst_kestrix_fallback.moc"
