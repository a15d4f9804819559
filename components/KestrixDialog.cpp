/*
 * Runs an open, save or folder dialog either through a dynamically bound dialog library or through
 * the system's dialogs, and turns what comes back into FileName, Files, Path and the filter index.
 * Execute resets the Params and Results records and then picks a path. CallLibraryDialog fills
 * Params with UTF-16 copies of the properties and a pointer back to this object. The library
 * reports through the static HookProc, which passes messages to HandleMessage only for components
 * a LibraryCallScope has registered. The system path builds a FileDialogRequest and stores the
 * confirmed folder and filter under the dialog's GUID.
 */
#include "components/KestrixDialog.h"

#include "components/FileDialogAnswer.h"
#include "components/KestrixFilter.h"
#include "components/KestrixLastSettings.h"
#include "components/KestrixLibrary.h"
#include "components/KestrixOptionMapping.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pindra;

namespace {

// When true, Execute uses the system dialogs even while a library is bound.
bool forceSystemDialogs = false;
// When not empty, this name is used in place of every dialog's own Style.
QString moduleStyleName;
// Used only by dialogs whose own UIDPIScaling is 0; when both are 0, no scaling parameter is
// passed.
std::uint32_t moduleUIDPIScaling = 0;

// The components inside a library call: the hook answers only for them, whatever pointer a
// library hands back.
std::vector<TKestrixDialog *> &dialogsInLibraryCall()
{
    // This is a list rather than one pointer, so several different components can be inside
    // library calls at once and each one is answered.
    static std::vector<TKestrixDialog *> dialogs;
    return dialogs;
}

bool isInLibraryCall(const TKestrixDialog *dialog)
{
    const auto &dialogs = dialogsInLibraryCall();
    // The pointer is only compared and never dereferenced, so a stale value handed back by a
    // library matches nothing.
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

class LibraryCallScope
{
public:
    // Registers the dialog for the scope's lifetime; the destructor also runs when the scope is
    // left by an exception.
    explicit LibraryCallScope(TKestrixDialog *dialog) : m_dialog(dialog)
    {
        dialogsInLibraryCall().push_back(dialog);
    }
    // Removes every copy of the pointer; Execute refuses to re-enter for a registered dialog, so
    // there is at most one.
    ~LibraryCallScope() { std::erase(dialogsInLibraryCall(), m_dialog); }
    LibraryCallScope(const LibraryCallScope &) = delete;
    LibraryCallScope &operator=(const LibraryCallScope &) = delete;

private:
    TKestrixDialog *m_dialog;
};

QString fromLibraryText(const KestrixChar *text)
{
    // A null pointer from the library reads as an empty string.
    return text ? QString::fromUtf16(text) : QString();
}

std::u16string toLibraryText(const QString &text)
{
    return text.toStdU16String();
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with hex digits in either case.
bool isBracedGuidText(const QString &text)
{
    // Example: "{38E40701-9B88-49A7-913C-25D7D7FF609D}" is 38 characters, with braces at 0 and 37
    // and hyphens at 9, 14, 19 and 24.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return false;
    for (qsizetype i = 1; i < 37; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphenPlace = i == 9 || i == 14 || i == 19 || i == 24;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // Forms that QUuid::fromString would also accept, such as text without braces, are refused
        // here.
        if (hyphenPlace ? c != u'-' : !hex)
            return false;
    }
    return true;
}

TKestrixGUID binaryGuid(const QUuid &guid)
{
    TKestrixGUID binary{};
    binary.D1 = guid.data1;
    binary.D2 = guid.data2;
    binary.D3 = guid.data3;
    std::copy(std::begin(guid.data4), std::end(guid.data4), binary.D4);
    return binary;
}

// The folder part of a path, up to and including its last "/".
QString folderOf(const QString &path)
{
    // "/home/u/a.txt" gives lastIndexOf 7 and left(8) "/home/u/"; with no "/" the result is
    // left(0), which is empty.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

void SetKestrixForceSystemDialogs(bool force)
{
    forceSystemDialogs = force;
}

void SetKestrixModuleStyleName(const QString &styleName)
{
    moduleStyleName = styleName;
}

void SetKestrixModuleUIDPIScaling(std::uint32_t scaling)
{
    moduleUIDPIScaling = scaling;
}

KestrixDialogModule::KestrixDialogModule()
{
    BindKestrixLibrary();
}

KestrixDialogModule::~KestrixDialogModule()
{
    UnbindKestrixLibrary();
    moduleStyleName.clear();
}

TKestrixDialog::TKestrixDialog(QObject *owner) : QObject(owner)
{
    // The result is ignored; the call only reports whether the module has bound a library and
    // binds nothing itself.
    LoadKestrixLibrary();
}

TKestrixDialog::~TKestrixDialog() = default;

void TKestrixDialog::setFilterIndex(std::int32_t filterIndex)
{
    Results.FilterIndex = filterIndex;
    Params.FilterIndex = filterIndex;
}

QString TKestrixDialog::DialogGUID() const
{
    // toUpper gives one spelling whatever case setDialogGUID received, so the settings group read
    // and written stays the same.
    return fGUID.toString(QUuid::WithBraces).toUpper();
}

void TKestrixDialog::setDialogGUID(const QString &guid)
{
    // The check comes first because QUuid::fromString signals bad text only with a null QUuid;
    // when the text is refused, fGUID keeps its old value.
    if (!isBracedGuidText(guid))
        throw std::invalid_argument("'" + guid.toStdString() + "' is not a valid GUID value");
    fGUID = QUuid::fromString(guid);
}

bool TKestrixDialog::LoadKestrixLibrary()
{
    return BoundKestrixEntries() != nullptr;
}

bool TKestrixDialog::Settings()
{
    const KestrixEntries *entries = BoundKestrixEntries();
    return entries && entries->settingsWindow() != 0;
}

bool TKestrixDialog::FreeTOpenDialogResults(TOpenDialogResults *results)
{
    const KestrixEntries *entries = BoundKestrixEntries();
    return entries && entries->freeDialogResults(results) != 0;
}

bool TKestrixDialog::Execute()
{
    // A handler that runs the dialog again from inside it would clear the records in use.
    if (isInLibraryCall(this))
        return false;
    // Both records start empty on every run, so strings, appearance and hook pointers from an
    // earlier call never reach the library.
    Params = {};
    Results = {};
    Results.FilterIndex = -1;
    fFiles.clear();
    // CallLibraryDialog depends on this check, because it dereferences the bound entries without
    // testing them.
    if (forceSystemDialogs || !LoadKestrixLibrary())
        return CallDefWinDialog();
    return CallLibraryDialog();
}

bool TKestrixDialog::CallLibraryDialog()
{
    const KestrixEntries &entries = *BoundKestrixEntries();
    TKestrixDialogEntry entry = nullptr;
    switch (fDialogType) {
    case TFSDialogType::fsdtOpenDialog:
        entry = entries.openDialog;
        break;
    case TFSDialogType::fsdtSaveDialog:
        entry = entries.saveDialog;
        break;
    case TFSDialogType::fsdtFolderDialog:
        entry = entries.folderDialog;
        break;
    }
    // Only a dialog type outside the three cases leaves entry null; that run reports no choice and
    // does not fall back to the system dialogs.
    if (!entry)
        return false;

    // The library reads these while it runs; they live until the call returns.
    const std::u16string defaultExt = toLibraryText(fDefaultExt);
    const std::u16string fileName = toLibraryText(fFileName);
    const std::u16string filters = toLibraryText(fFilter);
    const std::u16string initialDir = toLibraryText(fInitialDir);
    const std::u16string title = toLibraryText(fTitle);
    Params.DefaultExt = defaultExt.c_str();
    Params.FileName = fileName.c_str();
    Params.Filters = filters.c_str();
    Params.InitialDir = initialDir.c_str();
    Params.Title = title.c_str();
    Params.Options = fOptions.toInt();
    Params.OptionsEx = static_cast<std::uint16_t>(fOptionsEx.toInt());
    Params.DialogType = static_cast<std::uint8_t>(fDialogType);
    Params.DialogGUID = binaryGuid(fGUID);
    // HookProc finds this component again through User in the params record it receives as lParam.
    Params.HookProc = &TKestrixDialog::HookProc;
    Params.User = this;
    PrepareAppearance();
    // Per-dialog scaling wins. For example, with 0 here and 150 on the module, the library
    // receives "UIDPIScaling=150".
    const std::uint32_t scaling = FUIDPIScaling != 0 ? FUIDPIScaling : moduleUIDPIScaling;
    // Cleared on every call; without scaling, AdditionalParameters stays null from the reset.
    FUIDPIScalingString.clear();
    if (scaling != 0) {
        FUIDPIScalingString = u"UIDPIScaling=" + toLibraryText(QString::number(scaling));
        Params.AdditionalParameters = FUIDPIScalingString.c_str();
    }

    std::int32_t answer = 0;
    {
        // Registered only while the call runs, so hook messages that arrive afterwards are
        // ignored.
        LibraryCallScope inCall(this);
        answer = entry(Params, &Results);
    }
    // A library that never sent its release message leaves the record to us.
    FreeAppearance();
    // Any nonzero answer counts as confirmed; the files themselves arrive only through the results
    // message.
    return answer != 0;
}

void TKestrixDialog::PrepareAppearance()
{
    QString styleName = moduleStyleName;
    // An fdsWindows style together with an empty module name means no appearance record is passed
    // at all.
    if (styleName.isEmpty() && FStyle != TFDStyle::fdsWindows)
        styleName = KestrixStyleName(FStyle);
    if (styleName.isEmpty())
        return;
    const std::u16string name = toLibraryText(styleName);
    // make_unique value-initialises the buffer, which is one longer than the text, so its last
    // char16_t is the terminator.
    fAppearanceStyleName = std::make_unique<char16_t[]>(name.size() + 1);
    std::copy(name.begin(), name.end(), fAppearanceStyleName.get());
    fAppearance = std::make_unique<TOpenDialogAppearance>();
    fAppearance->VCLStyleTheme = fAppearanceStyleName.get();
    Params.Appearance = fAppearance.get();
}

void TKestrixDialog::FreeAppearance()
{
    // The pointer is cleared before the records are freed; running this again after the release
    // message does nothing further.
    Params.Appearance = nullptr;
    fAppearance.reset();
    fAppearanceStyleName.reset();
}

std::uint32_t TKestrixDialog::HookProc(std::uintptr_t, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
{
    // The components live on the UI thread; a call from any other thread is not theirs to serve.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return 1;
    // lParam is read as the params record this component passed in; a null value is ignored.
    const auto *params = reinterpret_cast<const TOpenDialogParams *>(lParam);
    auto *dialog = params ? static_cast<TKestrixDialog *>(params->User) : nullptr;
    // User is dereferenced only after it matches a registered component.
    if (dialog && isInLibraryCall(dialog))
        dialog->HandleMessage(message, wParam);
    return 1;
}

void TKestrixDialog::HandleMessage(std::uint32_t message, std::uintptr_t wParam)
{
    switch (message) {
    case KESTRIX_MSG_RESULTS:
        if (wParam)
            CollectFiles(*reinterpret_cast<const TOpenDialogResults *>(wParam));
        break;
    case KESTRIX_MSG_RELEASE:
        // On the release message the appearance is freed before the call returns, and the results
        // record goes back through the library's free entry.
        FreeAppearance();
        if (wParam)
            FreeTOpenDialogResults(reinterpret_cast<TOpenDialogResults *>(wParam));
        break;
    case KESTRIX_MSG_DIALOG_HANDLE:
        // Execute does not reset this value, so DialogHandle keeps reporting the last handle after
        // the call ends.
        KestrixDialogHandle = wParam;
        break;
    case KESTRIX_MSG_FILE_SELECTED:
        if (wParam)
            SelectFileName(*reinterpret_cast<const TKestrixFileSelection *>(wParam));
        break;
    default:
        break;
    }
}

void TKestrixDialog::CollectFiles(const TOpenDialogResults &results)
{
    QStringList files;
    if (results.FileCount == 1) {
        if (results.FileName && *results.FileName)
            files.append(fromLibraryText(results.FileName));
    } else if (results.FileCount > 1 && results.FileNames) {
        // FileNames holds zero-terminated names ended by an empty one. For "a\0b\0\0" the pointer
        // moves 2 each step and yields "a" and "b".
        for (const KestrixChar *name = results.FileNames; *name;) {
            const std::size_t length = std::char_traits<char16_t>::length(name);
            files.append(QString::fromUtf16(name, static_cast<qsizetype>(length)));
            name += length + 1;
        }
    }
    // When nothing was chosen, Files becomes empty, FileName keeps the proposed name and no event
    // fires.
    fFiles = files;
    if (files.isEmpty())
        return;
    fFileName = files.first();
    if (FOnSelectFileNamesEvent)
        FOnSelectFileNamesEvent(this, files, nullptr);
}

void TKestrixDialog::SelectFileName(const TKestrixFileSelection &selection)
{
    if (FOnSelectFileNameEvent)
        FOnSelectFileNameEvent(this, fromLibraryText(selection.FileName), selection.PIDL);
}

bool TKestrixDialog::CallDefWinDialog()
{
    bool confirmed = false;
    try {
        switch (fDialogType) {
        case TFSDialogType::fsdtOpenDialog:
        case TFSDialogType::fsdtSaveDialog:
            RunSystemFileDialog(confirmed);
            break;
        case TFSDialogType::fsdtFolderDialog:
            RunSystemFolderDialog(confirmed);
            break;
        }
    } catch (const std::exception &) {
        // A failing dialog or store counts as what had been determined so far, without a word.
    }
    return confirmed;
}

void TKestrixDialog::setDialogParent(QWidget *parent)
{
    fDialogParent = parent;
}

QWidget *TKestrixDialog::SystemDialogParent() const
{
    // QPointer becomes null once the set widget is destroyed, and the owner is used then; an owner
    // that is not a widget leaves the dialog without a parent.
    return fDialogParent ? fDialogParent.data() : qobject_cast<QWidget *>(parent());
}

void TKestrixDialog::RunSystemFileDialog(bool &confirmed)
{
    const QString guid = DialogGUID();
    const TKestrixLastSettings last = LoadLastSettings(guid);
    FileDialogRequest request;
    request.kind = fDialogType == TFSDialogType::fsdtSaveDialog ? FileDialogKind::Save : FileDialogKind::Open;
    ApplyOpenOptions(fOptions, request);
    request.defaultSuffix = fDefaultExt;
    request.fileName = fFileName;
    request.nameFilters = QtNameFilters(fFilter);
    request.title = fTitle;
    request.startFolder = fInitialDir.isEmpty() ? last.Folder : fInitialDir;
    // Execute has just set FilterIndex to -1, so the index stored for this GUID chooses the filter
    // the dialog opens with.
    request.selectedFilter = FilterIndex() == -1 ? last.FilterIndex : FilterIndex();

    // When there is no answer or an empty file list, every earlier value stays as it was.
    const std::optional<FileDialogAnswer> answer = FileDialogSeam()(SystemDialogParent(), request);
    if (!answer || answer->files.isEmpty())
        return;
    fFileName = answer->files.first();
    // For example, "/data/x/a.txt" gives the Path "/data/x/".
    fPath = folderOf(fFileName);
    fFiles = answer->files;
    Results.FilterIndex = answer->filterIndex;
    Results.FileCount = static_cast<std::uint32_t>(answer->files.size());
    confirmed = true;
    // Saved only after a confirmed choice.
    SaveLastSettings(guid, {fPath, FilterIndex()});
}

void TKestrixDialog::RunSystemFolderDialog(bool &confirmed)
{
    const QString guid = DialogGUID();
    const TKestrixLastSettings last = LoadLastSettings(guid);
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.title = fTitle;
    // The folder chooser starts where the file dialogs would.
    request.startFolder = fInitialDir.isEmpty() ? last.Folder : fInitialDir;

    const std::optional<FileDialogAnswer> answer = FileDialogSeam()(SystemDialogParent(), request);
    QString folder = answer && !answer->files.isEmpty() ? answer->files.first() : QString();
    // A cancel keeps the previous choice, as it does in the file dialogs.
    if (folder.isEmpty())
        return;
    // For example, "/data/x" becomes "/data/x/", matching the form of Path from the file dialogs.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    fFileName = folder;
    fPath = folder;
    fFiles = QStringList{folder};
    Results.FileCount = 1;
    confirmed = true;
    SaveLastSettings(guid, {fPath, FilterIndex()});
}
