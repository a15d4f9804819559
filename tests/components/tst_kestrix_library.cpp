// The file dialog component with a stand-in dialog library bound: what it hands the library,
// how it answers the library's hook messages, and which libraries it refuses.
#include "components/FileDialogAnswer.h"
#include "components/KestrixDialog.h"
#include "components/KestrixLibrary.h"
#include "components/LibrarySearchPath.h"
#include "tests/components/kestrix_standin/KestrixStandin.h"
#include "tray/AlarmSoundDialog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <dlfcn.h>
#include <stdexcept>
#include <vector>

using namespace pindra;

namespace {

const QString CompleteLibrary = QStringLiteral(KESTRIX_STANDIN_COMPLETE);
const QString IncompleteLibrary = QStringLiteral(KESTRIX_STANDIN_INCOMPLETE);

template <typename Function> Function controlFunction(void *library, const char *name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

// The stand-in's own controls, reached in the same loaded copy the component binds.
class Standin
{
public:
    // RTLD_NOW resolves every symbol at load time; if dlopen fails, m_library stays null, every
    // control pointer keeps its null default, and isLoaded reports false so init can print
    // dlerror().
    explicit Standin(const QString &path) : m_library(dlopen(QFile::encodeName(path).constData(), RTLD_NOW))
    {
        if (!m_library)
            return;
        reset = controlFunction<decltype(&KestrixStandin_Reset)>(m_library, "KestrixStandin_Reset");
        setAnswer =
            controlFunction<decltype(&KestrixStandin_SetAnswer)>(m_library, "KestrixStandin_SetAnswer");
        setMessagesFunction =
            controlFunction<decltype(&KestrixStandin_SetMessages)>(m_library, "KestrixStandin_SetMessages");
        setFilesFunction =
            controlFunction<decltype(&KestrixStandin_SetFiles)>(m_library, "KestrixStandin_SetFiles");
        setFilterIndex = controlFunction<decltype(&KestrixStandin_SetFilterIndex)>(
            m_library, "KestrixStandin_SetFilterIndex");
        callsFunction = controlFunction<decltype(&KestrixStandin_Calls)>(m_library, "KestrixStandin_Calls");
        lastParamsFunction =
            controlFunction<decltype(&KestrixStandin_LastParams)>(m_library, "KestrixStandin_LastParams");
        textFunction = controlFunction<decltype(&KestrixStandin_Text)>(m_library, "KestrixStandin_Text");
        hookAnswerCount = controlFunction<decltype(&KestrixStandin_HookAnswerCount)>(
            m_library, "KestrixStandin_HookAnswerCount");
        hookAnswer =
            controlFunction<decltype(&KestrixStandin_HookAnswer)>(m_library, "KestrixStandin_HookAnswer");
        reset();
    }
    // Closes only a handle that actually opened; a failed dlopen leaves nothing to release.
    ~Standin()
    {
        if (m_library)
            dlclose(m_library);
    }
    // Copying is deleted because two copies would each dlclose the same handle.
    Standin(const Standin &) = delete;
    Standin &operator=(const Standin &) = delete;

    // True only when the handle opened and both the first and the last looked-up controls
    // resolved.
    bool isLoaded() const { return m_library && reset && hookAnswer; }

    void setMessages(const std::vector<uint32_t> &messages)
    {
        // Hands over the vector's storage and its length; an empty vector gives a count of zero,
        // meaning no messages.
        setMessagesFunction(messages.data(), static_cast<int>(messages.size()));
    }
    // fileCount is passed apart from the list size so rows can make them disagree, e.g. two names
    // with a count of 3.
    void setFiles(const QStringList &files, uint32_t fileCount)
    {
        // Every UTF-16 copy is stored before any c_str() is taken, because push_back may
        // reallocate and move short strings, which would leave earlier pointers dangling.
        std::vector<std::u16string> texts;
        for (const QString &file : files)
            texts.push_back(file.toStdU16String());
        std::vector<const KestrixChar *> pointers;
        for (const std::u16string &text : texts)
            pointers.push_back(text.c_str());
        setFilesFunction(pointers.data(), static_cast<int>(pointers.size()), fileCount);
    }
    int calls(const char *entry) const { return callsFunction(entry); }
    TOpenDialogParams lastParams() const
    {
        TOpenDialogParams params{};
        lastParamsFunction(&params);
        return params;
    }
    // The text the last call got; NullText when its pointer was null.
    QString text(int which) const
    {
        std::array<KestrixChar, 1024> buffer{};
        const int length = textFunction(which, buffer.data(), static_cast<int>(buffer.size()));
        // A separate marker is needed because QString compares a null string equal to an empty
        // one, so QString() alone could not tell a null pointer from an empty text.
        return length < 0 ? NullText : QString::fromUtf16(buffer.data(), length);
    }
    static inline const QString NullText = QStringLiteral("<null>");
    // Answers come back in the order the hook returned them, one per scripted message.
    QList<uint32_t> hookAnswers() const
    {
        QList<uint32_t> answers;
        // The count is re-read on every pass; it is not expected to change while the list is
        // collected.
        for (int i = 0; i < hookAnswerCount(); ++i)
            answers.append(hookAnswer(i));
        return answers;
    }

    // These three controls are called directly by tests; the private ones sit behind wrappers that
    // convert Qt types.
    decltype(&KestrixStandin_Reset) reset = nullptr;
    decltype(&KestrixStandin_SetAnswer) setAnswer = nullptr;
    decltype(&KestrixStandin_SetFilterIndex) setFilterIndex = nullptr;

private:
    // Null when dlopen failed; the destructor uses that to skip dlclose.
    void *m_library;
    decltype(&KestrixStandin_SetMessages) setMessagesFunction = nullptr;
    decltype(&KestrixStandin_SetFiles) setFilesFunction = nullptr;
    decltype(&KestrixStandin_Calls) callsFunction = nullptr;
    decltype(&KestrixStandin_LastParams) lastParamsFunction = nullptr;
    decltype(&KestrixStandin_Text) textFunction = nullptr;
    decltype(&KestrixStandin_HookAnswerCount) hookAnswerCount = nullptr;
    decltype(&KestrixStandin_HookAnswer) hookAnswer = nullptr;
};

// Succeeds only if the file opens and every byte is written; QFile closes the file when it goes
// out of scope.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Counts the system dialogs asked for; each is cancelled.
struct SystemDialogCounter
{
    int shown = 0;
    // Returning an empty optional makes each system dialog read as cancelled, so Execute returns
    // false whenever the component falls back to it.
    ScopedSeam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> seam{
        FileDialogSeam(), [this](QWidget *, const FileDialogRequest &) {
            ++shown;
            return std::optional<FileDialogAnswer>();
        }};
};

} // namespace

// QTest runs every slot on one instance; m_standin is replaced in init and dropped in cleanup
// around each test.
class TestKestrixLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trayInstanceHandsItsSetUpToOpenDialog();
    void dialogTypePicksTheEntry_data();
    void dialogTypePicksTheEntry();
    void libraryMissingAnEntryIsNotUsed();
    void forcedSystemDialogsLeaveLibraryAlone();
    void resultsMessageCollectsFiles_data();
    void resultsMessageCollectsFiles();
    void appearanceAndScaling_data();
    void appearanceAndScaling();
    void filterIndexIsWhatLibraryLeft();
    void everyMessageIsAnsweredWithOne();
    void hookIgnoresStrangersAndNullRecords();
    void releaseHandsResultsBack();
    void settingsWindowEntry();
    void guidTextRoundTrips();
    void malformedGuidTextThrows_data();
    void malformedGuidTextThrows();
    void libraryPathReachesCurrentFolder_data();
    void libraryPathReachesCurrentFolder();
    void libraryIsLookedForOnceNeverInCurrentFolder_data();
    void libraryIsLookedForOnceNeverInCurrentFolder();

private:
    std::unique_ptr<Standin> m_standin;
};

void TestKestrixLibrary::init()
{
    m_standin = std::make_unique<Standin>(CompleteLibrary);
    QVERIFY2(m_standin->isLoaded(), dlerror());
    // Binds the same file the Standin opened, so both talk to one loaded copy.
    QVERIFY(BindKestrixLibraryForTest(CompleteLibrary));
}

void TestKestrixLibrary::cleanup()
{
    // Unbinding comes before m_standin.reset() so the component has dropped its entries before
    // this handle is closed.
    UnbindKestrixLibrary();
    // Restores module-wide defaults; an empty style name and a scaling of 0 send nothing, as the
    // appearance rows show.
    SetKestrixForceSystemDialogs(false);
    SetKestrixModuleStyleName({});
    SetKestrixModuleUIDPIScaling(0);
    m_standin.reset();
}

void TestKestrixLibrary::trayInstanceHandsItsSetUpToOpenDialog()
{
    SystemDialogCounter systemDialogs;
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    // An answer of 0 makes the library report no selection, so Execute returns false without any
    // system dialog being shown.
    m_standin->setAnswer(0);

    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(m_standin->calls("Kestrix_OpenDialog"), 1);
    QCOMPARE(m_standin->calls("Kestrix_SaveDialog"), 0);
    QCOMPARE(m_standin->calls("Kestrix_FolderDialog"), 0);
    QCOMPARE(systemDialogs.shown, 0);

    const TOpenDialogParams params = m_standin->lastParams();
    // The filter text reaches the library unchanged; FilterIndex is sent as 0 even though the
    // component's own value is unset.
    QCOMPARE(m_standin->text(KESTRIX_STANDIN_FILTERS), dialog.Filter());
    QVERIFY(dialog.Filter().startsWith(QStringLiteral("All Supported Audio files|*.mp3;")));
    QCOMPARE(params.FilterIndex, 0);
    QCOMPARE(params.HelpContext, 0);
    QCOMPARE(params.Options, 0u);
    QCOMPARE(params.OptionsEx, 0u);
    QCOMPARE(params.ParentWindow, 0u);
    QCOMPARE(params.DialogType, 0u);
    // With the default style and no scaling there is neither an appearance record nor additional
    // parameters, and the text probe confirms a null pointer rather than an empty text.
    QVERIFY(params.Appearance == nullptr);
    QVERIFY(params.AdditionalParameters == nullptr);
    QCOMPARE(m_standin->text(KESTRIX_STANDIN_ADDITIONAL_PARAMETERS), Standin::NullText);
    QVERIFY(params.FileInfoHookProc == nullptr && params.FileInfoColumnName == nullptr &&
            params.FileThumbnailHookProc == nullptr);
    // Only the general hook is installed; User points back at the component so the hook can tell
    // which dialog a message belongs to.
    QVERIFY(params.HookProc != nullptr);
    QVERIFY(params.User == &dialog);
    // {38E40701-9B88-49A7-913C-25D7D7FF609D}
    QCOMPARE(params.DialogGUID.D1, 0x38E40701u);
    QCOMPARE(params.DialogGUID.D2, 0x9B88u);
    QCOMPARE(params.DialogGUID.D3, 0x49A7u);
    // D4 is compared byte by byte, in the order the bytes appear in the GUID text.
    const std::array<uint8_t, 8> tail{0x91, 0x3C, 0x25, 0xD7, 0xD7, 0xFF, 0x60, 0x9D};
    QVERIFY(std::equal(tail.begin(), tail.end(), params.DialogGUID.D4));
    // Empty properties arrive as empty texts, never as null pointers.
    for (int which : {KESTRIX_STANDIN_DEFAULT_EXT, KESTRIX_STANDIN_FILE_NAME, KESTRIX_STANDIN_INITIAL_DIR,
                      KESTRIX_STANDIN_TITLE}) {
        QCOMPARE(m_standin->text(which), QString());
    }
    // The run delivered no results, so FilterIndex reads -1 afterwards.
    QCOMPARE(dialog.FilterIndex(), -1);
}

void TestKestrixLibrary::dialogTypePicksTheEntry_data()
{
    QTest::addColumn<TFSDialogType>("type");
    QTest::addColumn<QString>("entry");
    QTest::newRow("open") << TFSDialogType::fsdtOpenDialog << QStringLiteral("Kestrix_OpenDialog");
    QTest::newRow("save") << TFSDialogType::fsdtSaveDialog << QStringLiteral("Kestrix_SaveDialog");
    QTest::newRow("folder") << TFSDialogType::fsdtFolderDialog << QStringLiteral("Kestrix_FolderDialog");
    // 7 is not one of the three listed types; the row expects no entry to be called, Execute to
    // return false and no system dialog either.
    QTest::newRow("out of range") << static_cast<TFSDialogType>(7) << QString();
}

void TestKestrixLibrary::dialogTypePicksTheEntry()
{
    QFETCH(TFSDialogType, type);
    QFETCH(QString, entry);
    SystemDialogCounter systemDialogs;
    TKestrixDialog dialog;
    dialog.setDialogType(type);
    dialog.setFileName(QStringLiteral("/music/ring.wav"));
    dialog.setDialogTitle(QStringLiteral("Choose"));

    QCOMPARE(dialog.Execute(), !entry.isEmpty());
    // Exactly one entry runs: the one named by the row, with zero calls to the other two.
    for (const char *name : {"Kestrix_OpenDialog", "Kestrix_SaveDialog", "Kestrix_FolderDialog"})
        QCOMPARE(m_standin->calls(name), entry == QLatin1String(name) ? 1 : 0);
    QCOMPARE(systemDialogs.shown, 0);
    if (entry.isEmpty())
        return;
    // The type reaches the library as its enum value narrowed to uint8_t.
    QCOMPARE(m_standin->lastParams().DialogType, static_cast<uint8_t>(type));
    QCOMPARE(m_standin->text(KESTRIX_STANDIN_FILE_NAME), QStringLiteral("/music/ring.wav"));
    QCOMPARE(m_standin->text(KESTRIX_STANDIN_TITLE), QStringLiteral("Choose"));
}

void TestKestrixLibrary::libraryMissingAnEntryIsNotUsed()
{
    // Unbinds first so the failed bind below starts from an unbound component.
    UnbindKestrixLibrary();
    Standin incomplete(IncompleteLibrary);
    QVERIFY2(incomplete.isLoaded(), dlerror());
    QVERIFY(!BindKestrixLibraryForTest(IncompleteLibrary));
    // A refused library leaves no entries bound at all, not a partial set.
    QVERIFY(BoundKestrixEntries() == nullptr);

    SystemDialogCounter systemDialogs;
    TKestrixDialog dialog;
    ConfigureAlarmSoundDialog(dialog);
    // Without bound entries, Execute falls back to exactly one system dialog, and Settings and
    // FreeTOpenDialogResults return false without calling the library.
    QVERIFY(!dialog.LoadKestrixLibrary());
    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(systemDialogs.shown, 1);
    QCOMPARE(incomplete.calls("Kestrix_OpenDialog"), 0);
    TOpenDialogResults results{};
    QVERIFY(!dialog.Settings());
    QVERIFY(!dialog.FreeTOpenDialogResults(&results));
    QCOMPARE(incomplete.calls("Kestrix_FreeDialogResults"), 0);
}

void TestKestrixLibrary::forcedSystemDialogsLeaveLibraryAlone()
{
    // Cleanup clears this flag again.
    SetKestrixForceSystemDialogs(true);
    SystemDialogCounter systemDialogs;
    TKestrixDialog dialog;
    // The library is still bound and reported loadable, yet Execute bypasses it for the system
    // dialog.
    QVERIFY(dialog.LoadKestrixLibrary());
    QCOMPARE(dialog.Execute(), false);
    QCOMPARE(systemDialogs.shown, 1);
    QCOMPARE(m_standin->calls("Kestrix_OpenDialog"), 0);
}

void TestKestrixLibrary::resultsMessageCollectsFiles_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<uint32_t>("fileCount");
    QTest::addColumn<QStringList>("expected");
    const QString a = QStringLiteral("/music/a.wav");
    const QString b = QStringLiteral("/music/b ü.ogg");
    const QString c = QStringLiteral("/music/c.mp3");
    QTest::newRow("one file") << QStringList{a} << 1u << QStringList{a};
    // With a count of 1 only the first name is taken, even though the list holds two.
    QTest::newRow("one file: the list is not read") << QStringList{a, b} << 1u << QStringList{a};
    QTest::newRow("three files") << QStringList{a, b, c} << 3u << QStringList{a, b, c};
    // Two names with a count of 3 give two files: collection stops at the end of the list instead
    // of trusting the count.
    QTest::newRow("the list ends before the count") << QStringList{a, b} << 3u << QStringList{a, b};
    // A count of 1 with no name yields no files, so FileName keeps its earlier value.
    QTest::newRow("count one without a file name") << QStringList() << 1u << QStringList();
    // A count of 0 discards the given name.
    QTest::newRow("no files") << QStringList{a} << 0u << QStringList();
}

void TestKestrixLibrary::resultsMessageCollectsFiles()
{
    QFETCH(QStringList, given);
    QFETCH(uint32_t, fileCount);
    QFETCH(QStringList, expected);
    m_standin->setFiles(given, fileCount);
    // Results followed by release: the files are collected on the first message and the record is
    // handed back on the second.
    m_standin->setMessages({KESTRIX_MSG_RESULTS, KESTRIX_MSG_RELEASE});
    TKestrixDialog dialog;
    dialog.setFileName(QStringLiteral("/before/previous.wav"));
    QList<QStringList> reported;
    // The handler fires once with the whole list and a null pidl, and not at all when nothing was
    // collected.
    dialog.setOnSelectFileNames([&](TKestrixDialog *sender, const QStringList &files, void *pidl) {
        QCOMPARE(sender, &dialog);
        QVERIFY(pidl == nullptr);
        reported.append(files);
    });

    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Files(), expected);
    // FileName becomes the first collected file, e.g. /music/a.wav for the three-file row, and
    // otherwise stays /before/previous.wav.
    QCOMPARE(dialog.FileName(),
             expected.isEmpty() ? QStringLiteral("/before/previous.wav") : expected.first());
    QCOMPARE(reported, expected.isEmpty() ? QList<QStringList>() : QList<QStringList>{expected});
    QCOMPARE(m_standin->hookAnswers(), (QList<uint32_t>{1, 1}));
}

void TestKestrixLibrary::appearanceAndScaling_data()
{
    QTest::addColumn<TFDStyle>("style");
    QTest::addColumn<QString>("moduleStyle");
    QTest::addColumn<uint32_t>("scaling");
    QTest::addColumn<uint32_t>("moduleScaling");
    QTest::addColumn<bool>("releaseMessage");
    // The null and empty strings are kept apart here: a null QString means the pointer must be
    // null.
    QTest::addColumn<QString>("styleName");  // null: no appearance record
    QTest::addColumn<QString>("additional"); // null: no additional parameters

    // The Windows style sends no appearance record.
    QTest::newRow("Windows style sends none")
        << TFDStyle::fdsWindows << QString() << 0u << 0u << true << QString() << QString();
    QTest::newRow("Obsidian, freed on the release message")
        << TFDStyle::fdsObsidian << QString() << 0u << 0u << true << QStringLiteral("Obsidian") << QString();
    QTest::newRow("Obsidian, library never releases")
        << TFDStyle::fdsObsidian << QString() << 0u << 0u << false << QStringLiteral("Obsidian") << QString();
    QTest::newRow("last style of the table") << TFDStyle::fdsTurquoiseGray << QString() << 0u << 0u << true
                                             << QStringLiteral("Turquoise Gray") << QString();
    // A module-wide style name replaces the component's own style.
    QTest::newRow("module style wins") << TFDStyle::fdsObsidian << QStringLiteral("Carbon") << 0u << 0u
                                       << false << QStringLiteral("Carbon") << QString();
    // A scaling is sent as additional text of the form UIDPIScaling=<n>.
    QTest::newRow("scaling 150") << TFDStyle::fdsWindows << QString() << 150u << 0u << true << QString()
                                 << QStringLiteral("UIDPIScaling=150");
    // The component's own scaling of 125 wins over the module's 200; the module value is used only
    // when the own value is 0.
    QTest::newRow("own scaling wins") << TFDStyle::fdsWindows << QString() << 125u << 200u << true
                                      << QString() << QStringLiteral("UIDPIScaling=125");
    QTest::newRow("module scaling") << TFDStyle::fdsWindows << QString() << 0u << 200u << true << QString()
                                    << QStringLiteral("UIDPIScaling=200");
}

void TestKestrixLibrary::appearanceAndScaling()
{
    QFETCH(TFDStyle, style);
    QFETCH(QString, moduleStyle);
    QFETCH(uint32_t, scaling);
    QFETCH(uint32_t, moduleScaling);
    QFETCH(bool, releaseMessage);
    QFETCH(QString, styleName);
    QFETCH(QString, additional);
    SetKestrixModuleStyleName(moduleStyle);
    SetKestrixModuleUIDPIScaling(moduleScaling);
    // Rows with releaseMessage false never send release, so the second run checks that a record is
    // still handed over correctly without a release in between.
    m_standin->setMessages(releaseMessage ? std::vector<uint32_t>{KESTRIX_MSG_RELEASE}
                                          : std::vector<uint32_t>{});
    TKestrixDialog dialog;
    dialog.setStyle(style);
    dialog.setUIDPIScaling(scaling);

    // Twice: a record freed on the first run must not be freed again on the second.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(dialog.Execute());
        QCOMPARE(m_standin->lastParams().Appearance != nullptr, !styleName.isNull());
        QCOMPARE(m_standin->text(KESTRIX_STANDIN_STYLE_NAME),
                 styleName.isNull() ? Standin::NullText : styleName);
        QCOMPARE(m_standin->text(KESTRIX_STANDIN_ADDITIONAL_PARAMETERS),
                 additional.isNull() ? Standin::NullText : additional);
    }
}

// A set FilterIndex reads back until Execute, which neither passes it to the library nor keeps it.
void TestKestrixLibrary::filterIndexIsWhatLibraryLeft()
{
    TKestrixDialog dialog;
    dialog.setFilterIndex(4);
    QCOMPARE(dialog.FilterIndex(), 4);
    QVERIFY(dialog.Execute());
    // The index set before Execute is not passed on: the library receives 0, and afterwards the
    // component reads -1.
    QCOMPARE(m_standin->lastParams().FilterIndex, 0);
    QCOMPARE(dialog.FilterIndex(), -1);

    // Second run: the library leaves index 4 in its results, and that is the value FilterIndex
    // then reports.
    m_standin->setFiles({QStringLiteral("/x.ogg")}, 1);
    m_standin->setFilterIndex(4);
    m_standin->setMessages({KESTRIX_MSG_RESULTS});
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FilterIndex(), 4);
}

void TestKestrixLibrary::everyMessageIsAnsweredWithOne()
{
    m_standin->setFiles({QStringLiteral("/music/a.wav")}, 1);
    // 9999, 0 and 2051 are not messages the component handles; they sit between the handled ones
    // so the test can check that each gets an answer of 1 as well.
    m_standin->setMessages({9999, 0, KESTRIX_MSG_DIALOG_HANDLE, KESTRIX_MSG_FILE_SELECTED, 2051});
    TKestrixDialog dialog;
    dialog.setFileName(QStringLiteral("/before.wav"));
    QStringList selected;
    void *selectedPidl = nullptr;
    dialog.setOnSelectFileName([&](TKestrixDialog *, const QString &fileName, void *pidl) {
        selected.append(fileName);
        selectedPidl = pidl;
    });

    QVERIFY(dialog.Execute());
    QCOMPARE(m_standin->hookAnswers(), (QList<uint32_t>{1, 1, 1, 1, 1}));
    QCOMPARE(dialog.DialogHandle(), 0xABCDu);
    QCOMPARE(selected, QStringList{QStringLiteral("/music/a.wav")});
    QVERIFY(selectedPidl == reinterpret_cast<void *>(0x1234));
    // Selecting and unknown messages change no outcome.
    QCOMPARE(dialog.FileName(), QStringLiteral("/before.wav"));
    QVERIFY(dialog.Files().isEmpty());
    // No results message was sent, so the component hands nothing back through FreeDialogResults.
    QCOMPARE(m_standin->calls("Kestrix_FreeDialogResults"), 0);
}

void TestKestrixLibrary::hookIgnoresStrangersAndNullRecords()
{
    TKestrixDialog dialog;
    dialog.setFileName(QStringLiteral("/before.wav"));
    QVERIFY(dialog.Execute());
    // The hook pointer stays valid after Execute returns, so the test calls it directly with
    // records it builds itself.
    const TKestrixHookProc hook = m_standin->lastParams().HookProc;
    QVERIFY(hook);

    const std::u16string file = u"/stranger.wav";
    TOpenDialogResults results{};
    results.FileCount = 1;
    results.FileName = file.c_str();
    TOpenDialogParams params{};
    // The results record is passed as an integer in the third argument and the parameter record in
    // the fourth, the layout the component's hook expects.
    const auto resultsAddress = reinterpret_cast<uintptr_t>(&results);
    // No record, a record without a component, and the component outside any dialog call.
    QCOMPARE(hook(0, KESTRIX_MSG_RESULTS, resultsAddress, 0), 1u);
    QCOMPARE(hook(0, KESTRIX_MSG_RESULTS, resultsAddress, reinterpret_cast<intptr_t>(&params)), 1u);
    params.User = &dialog;
    // The record now names the component, but no Execute is running, so the results and the handle
    // value 77 are still ignored.
    QCOMPARE(hook(0, KESTRIX_MSG_RESULTS, resultsAddress, reinterpret_cast<intptr_t>(&params)), 1u);
    QCOMPARE(hook(0, KESTRIX_MSG_DIALOG_HANDLE, 77, reinterpret_cast<intptr_t>(&params)), 1u);
    // None of the three calls changed FileName or DialogHandle, even though each was answered with
    // 1.
    QCOMPARE(dialog.FileName(), QStringLiteral("/before.wav"));
    QCOMPARE(dialog.DialogHandle(), 0u);

    // A selection record without a file name.
    m_standin->setFiles({}, 1);
    m_standin->setMessages({KESTRIX_MSG_FILE_SELECTED});
    bool selected = false;
    dialog.setOnSelectFileName(
        [&](TKestrixDialog *, const QString &fileName, void *) { selected = fileName.isEmpty(); });
    QVERIFY(dialog.Execute());
    QVERIFY2(selected, "a selection without a file name reaches the handler as an empty name");
}

void TestKestrixLibrary::releaseHandsResultsBack()
{
    m_standin->setFiles({QStringLiteral("/music/a.wav")}, 1);
    // Release arrives twice after a single results message.
    m_standin->setMessages({KESTRIX_MSG_RESULTS, KESTRIX_MSG_RELEASE, KESTRIX_MSG_RELEASE});
    TKestrixDialog dialog;
    dialog.setStyle(TFDStyle::fdsCarbon);
    QVERIFY(dialog.Execute());
    // Each release hands the results back; the appearance record goes with the first only.
    QCOMPARE(m_standin->calls("Kestrix_FreeDialogResults"), 2);
    // The files were collected on the results message, so handing the record back later does not
    // undo FileName.
    QCOMPARE(dialog.FileName(), QStringLiteral("/music/a.wav"));
}

void TestKestrixLibrary::settingsWindowEntry()
{
    TKestrixDialog dialog;
    // Settings calls the settings window entry exactly once and reports success.
    QVERIFY(dialog.Settings());
    QCOMPARE(m_standin->calls("Kestrix_SettingsWindow"), 1);
    TOpenDialogResults results{};
    // A zeroed results record is still handed to the library's free entry.
    QVERIFY(dialog.FreeTOpenDialogResults(&results));
    QCOMPARE(m_standin->calls("Kestrix_FreeDialogResults"), 1);
}

void TestKestrixLibrary::guidTextRoundTrips()
{
    TKestrixDialog dialog;
    // An unset GUID reads back as all zeros in braced text.
    QCOMPARE(dialog.DialogGUID(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    dialog.setDialogGUID(QStringLiteral("{38e40701-9b88-49a7-913c-25d7d7ff609d}"));
    // Lower-case input is accepted and reads back in upper case.
    QCOMPARE(dialog.DialogGUID(), QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D}"));
}

void TestKestrixLibrary::malformedGuidTextThrows_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // Each row breaks the braced 8-4-4-4-12 hex form in one way, including a null string and a
    // trailing space.
    QTest::newRow("no braces") << QStringLiteral("38E40701-9B88-49A7-913C-25D7D7FF609D");
    QTest::newRow("one digit short") << QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609}");
    QTest::newRow("not hex") << QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609G}");
    QTest::newRow("hyphen misplaced") << QStringLiteral("{38E4070-19B88-49A7-913C-25D7D7FF609D}");
    QTest::newRow("trailing space") << QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D} ");
}

void TestKestrixLibrary::malformedGuidTextThrows()
{
    QFETCH(QString, text);
    TKestrixDialog dialog;
    // Sets a valid GUID first so the test can see that a throwing setter leaves the earlier value
    // in place.
    ConfigureAlarmSoundDialog(dialog);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dialog.setDialogGUID(text));
    QCOMPARE(dialog.DialogGUID(), QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D}"));
}

void TestKestrixLibrary::libraryPathReachesCurrentFolder_data()
{
    QTest::addColumn<QByteArray>("libraryPath"); // "{cwd}": the current folder, absolute
    QTest::addColumn<bool>("reaches");

    QTest::newRow("unset") << QByteArray() << false;
    // An empty value counts as unset, unlike the empty entries in the rows below.
    QTest::newRow("set but empty: the loader ignores it") << QByteArray("") << false;
    QTest::newRow("one folder") << QByteArray("/usr/lib") << false;
    QTest::newRow("two folders, ':'") << QByteArray("/usr/lib:/lib") << false;
    QTest::newRow("two folders, ';'") << QByteArray("/usr/lib;/lib") << false;
    // An absolute folder inside the current one does not reach it; only the folder itself counts.
    QTest::newRow("a subfolder named in full") << QByteArray("{cwd}/sub") << false;
    QTest::newRow("'.' after ';'") << QByteArray("/usr/lib;.") << true;
    // An empty entry on either side of ';' or ':' means the current folder, as do '.', '..' and
    // any relative entry.
    QTest::newRow("empty entry after ';'") << QByteArray("/nonexistent;") << true;
    QTest::newRow("empty entry before ';'") << QByteArray(";/nonexistent") << true;
    QTest::newRow("empty entry after ':'") << QByteArray("/nonexistent:") << true;
    QTest::newRow("empty entry between ':' and ';'") << QByteArray("/a:;/b") << true;
    QTest::newRow("a lone separator") << QByteArray(";") << true;
    QTest::newRow("'.'") << QByteArray(".") << true;
    QTest::newRow("relative") << QByteArray("/usr/lib:lib") << true;
    QTest::newRow("'..'") << QByteArray("..") << true;
    // Entries with $ORIGIN or ${LIB} are treated as reaching the folder even when they start with
    // '/'.
    QTest::newRow("expanded token") << QByteArray("$ORIGIN/lib") << true;
    QTest::newRow("expanded token in an absolute entry") << QByteArray("/opt/${LIB}") << true;
    QTest::newRow("the folder in full") << QByteArray("{cwd}") << true;
    QTest::newRow("the folder in full after ';'") << QByteArray("/usr/lib;{cwd}/") << true;
    // The folder reached through '..' or a symbolic link still counts, so entries are compared
    // after their paths are resolved.
    QTest::newRow("the folder through '.' and '..'") << QByteArray("{cwd}/sub/..") << true;
    QTest::newRow("the folder through a link") << QByteArray("{link}") << true;
}

void TestKestrixLibrary::libraryPathReachesCurrentFolder()
{
    QFETCH(QByteArray, libraryPath);
    QFETCH(bool, reaches);
    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    // Builds current/sub and a link to current inside a temporary folder; the test never changes
    // the real working folder, it passes the folder to the function.
    const QString current = folders.filePath(QStringLiteral("current"));
    QVERIFY(QDir().mkpath(current + QStringLiteral("/sub")));
    QVERIFY(QFile::link(current, folders.filePath(QStringLiteral("link"))));
    // Placeholders are replaced with the encoded absolute paths before the check.
    libraryPath.replace("{cwd}", QFile::encodeName(current));
    libraryPath.replace("{link}", QFile::encodeName(folders.filePath(QStringLiteral("link"))));
    QCOMPARE(LibraryPathReachesFolder(libraryPath, current), reaches);
}

void TestKestrixLibrary::libraryIsLookedForOnceNeverInCurrentFolder_data()
{
    QTest::addColumn<QString>("beside");        // beside the program: "complete", "incomplete", "garbage"
    QTest::addColumn<bool>("inCompleteFolder"); // else the program's own folder is the current one
    // Folders in libraryPath are joined with ':' or ';', as the rows below show.
    QTest::addColumn<QString>("libraryPath");   // {complete}, {incomplete}: the stand-ins' folders
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QStringList>("loaded"); // the stand-ins that ran their initialisers

    const QString none;
    const QStringList complete{QStringLiteral("complete")};
    const QStringList incomplete{QStringLiteral("without-settings-window")};
    QTest::newRow("beside the program") << "complete" << false << none << true << complete;
    // Found on the library path alone binds; with neither source nothing loads.
    QTest::newRow("on the library path") << none << false << "{complete}" << true << complete;
    QTest::newRow("nowhere") << none << false << none << false << QStringList();

    QTest::newRow("current folder alone") << none << true << none << false << QStringList();
    QTest::newRow("current folder through an empty entry")
        << none << true << "/nonexistent::/nonexistent2" << false << QStringList();
    QTest::newRow("current folder through an empty entry after ';'")
        << none << true << "/nonexistent;" << false << QStringList();
    QTest::newRow("current folder through '.' after ';'")
        << none << true << "/usr/lib;." << false << QStringList();
    QTest::newRow("current folder through '.'") << none << true << "." << false << QStringList();
    QTest::newRow("current folder named in full") << none << true << "{complete}" << false << QStringList();

    // The first library found is the only one loaded.
    QTest::newRow("incomplete beside the program, complete on the library path")
        << "incomplete" << false << "{complete}" << false << incomplete;
    QTest::newRow("no library beside the program, complete on the library path")
        << "garbage" << false << "{complete}" << false << QStringList();
    QTest::newRow("incomplete first on the library path")
        << none << false << "{incomplete};{complete}" << false << incomplete;
    QTest::newRow("complete first on the library path")
        << none << false << "{complete}:{incomplete}" << true << complete;
}

void TestKestrixLibrary::libraryIsLookedForOnceNeverInCurrentFolder()
{
    QFETCH(QString, beside);
    QFETCH(bool, inCompleteFolder);
    QFETCH(QString, libraryPath);
    QFETCH(bool, bound);
    QFETCH(QStringList, loaded);
    const QString completeFolder = QFileInfo(CompleteLibrary).absolutePath();
    const QString incompleteFolder = QFileInfo(IncompleteLibrary).absolutePath();
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    // The probe is copied into a temporary folder so that "beside the program" means a folder this
    // test controls.
    const QString probe = programFolder.filePath(QStringLiteral("kestrix_bind_probe"));
    QVERIFY(QFile::copy(QStringLiteral(KESTRIX_BIND_PROBE), probe));
    // Only one file name is placed beside the program, so each row installs at most one candidate.
    const QString besideProgram = programFolder.filePath(QStringLiteral("libKestrix.so"));
    if (beside == QLatin1String("complete"))
        QVERIFY(QFile::copy(CompleteLibrary, besideProgram));
    else if (beside == QLatin1String("incomplete"))
        QVERIFY(QFile::copy(IncompleteLibrary, besideProgram));
    else if (beside == QLatin1String("garbage"))
        QVERIFY(WriteBytes(besideProgram, "not a library"));
    QTemporaryDir logFolder;
    QVERIFY(logFolder.isValid());
    const QString loadLog = logFolder.filePath(QStringLiteral("loaded.log"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited LD_LIBRARY_PATH is removed so only the row's path, if any, applies.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    if (!libraryPath.isEmpty()) {
        libraryPath.replace(QStringLiteral("{complete}"), completeFolder);
        libraryPath.replace(QStringLiteral("{incomplete}"), incompleteFolder);
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryPath);
    }
    environment.insert(QStringLiteral("KESTRIX_STANDIN_LOAD_LOG"), loadLog);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(inCompleteFolder ? completeFolder : programFolder.path());
    process.start(probe, {});
    // Gives the probe 20 seconds; a crash fails on the exit status rather than on the output.
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The probe prints bound or unbound; surrounding whitespace is trimmed before comparing.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
             bound ? QStringLiteral("bound") : QStringLiteral("unbound"));
    QFile log(loadLog);
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    QCOMPARE(logged.split(QLatin1Char('\n'), Qt::SkipEmptyParts), loaded);
}

QTEST_MAIN(TestKestrixLibrary)
#include "tst_kestrix_library.moc"
