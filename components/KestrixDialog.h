#pragma once

#include "components/KestrixAbi.h"
#include "components/KestrixTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

class TKestrixDialog;

// (Sender, FileName, PIDL): the library reports the file under the user's selection.
using TKestrixDialogOnSelectFileNameEvent = std::function<void(TKestrixDialog *, const QString &, void *)>;
// (Sender, FileNames, PIDL): the chosen files; PIDL is always null. A handler copies what it keeps.
using TKestrixDialogOnSelectFileNamesEvent =
    std::function<void(TKestrixDialog *, const QStringList &, void *)>;
using TKestrixDialogNotifyEvent = std::function<void(TKestrixDialog *)>;

// Shows a file-open, file-save or folder dialog and hands back the chosen files: through the
// external dialog library when one is bound (KestrixLibrary.h), otherwise through the system's
// own dialogs, which then remember the last folder and filter per DialogGUID.
class TKestrixDialog : public QObject
{
    Q_OBJECT
public:
    explicit TKestrixDialog(QObject *owner = nullptr);
    ~TKestrixDialog() override;

    TFSDialogType DialogType() const { return fDialogType; }
    void setDialogType(TFSDialogType dialogType) { fDialogType = dialogType; }
    QString DefaultExt() const { return fDefaultExt; }
    void setDefaultExt(const QString &defaultExt) { fDefaultExt = defaultExt; }
    // In: the proposed file name. Out: the first chosen file (or folder, ending with "/").
    QString FileName() const { return fFileName; }
    void setFileName(const QString &fileName) { fFileName = fileName; }
    // "Description|*.a;*.b|Description|*.c"
    QString Filter() const { return fFilter; }
    void setFilter(const QString &filter) { fFilter = filter; }
    // Zero-based filter in use when the dialog closed; -1 when nobody set it.
    std::int32_t FilterIndex() const { return Results.FilterIndex; }
    // Sets what FilterIndex reads until the next Execute, which starts every dialog afresh: the
    // library opens at its first filter and the system dialog at the one remembered for this
    // dialog. It never chooses the filter a dialog opens with.
    void setFilterIndex(std::int32_t filterIndex);
    QString InitialDir() const { return fInitialDir; }
    void setInitialDir(const QString &initialDir) { fInitialDir = initialDir; }
    // Folder of the chosen file, ending with "/"; set by the system dialogs only.
    QString Path() const { return fPath; }
    TOpenOptions Options() const { return fOptions; }
    void setOptions(TOpenOptions options) { fOptions = options; }
    TOpenOptionsEx OptionsEx() const { return fOptionsEx; }
    void setOptionsEx(TOpenOptionsEx optionsEx) { fOptionsEx = optionsEx; }
    QString DialogTitle() const { return fTitle; }
    void setDialogTitle(const QString &title) { fTitle = title; }
    // "{38E40701-9B88-49A7-913C-25D7D7FF609D}": braces around upper-case hex digits.
    QString DialogGUID() const;
    // Takes the braced form in either case; throws std::invalid_argument for any other text.
    void setDialogGUID(const QString &guid);
    TFDStyle Style() const { return FStyle; }
    void setStyle(TFDStyle style) { FStyle = style; }
    std::uint32_t UIDPIScaling() const { return FUIDPIScaling; }
    void setUIDPIScaling(std::uint32_t scaling) { FUIDPIScaling = scaling; }
    int MaxFiles() const { return fMaxFiles; }
    void setMaxFiles(int maxFiles) { fMaxFiles = maxFiles; }
    // Every chosen file, one entry each.
    const QStringList &Files() const { return fFiles; }

    void setOnSelectFileName(TKestrixDialogOnSelectFileNameEvent handler)
    {
        FOnSelectFileNameEvent = std::move(handler);
    }
    void setOnSelectFileNames(TKestrixDialogOnSelectFileNamesEvent handler)
    {
        FOnSelectFileNamesEvent = std::move(handler);
    }
    // Kept for the library's users; nothing here fires them.
    TKestrixDialogNotifyEvent OnCanClose, OnFolderChange, OnSelectionChange, OnTypeChange, OnIncludeItem,
        OnResults;

    // True when the user confirmed a choice; FileName, Files, FilterIndex and Path hold it.
    bool Execute();
    // Whether a dialog library is bound; without one the system dialogs stand in.
    bool LoadKestrixLibrary();
    // Opens the library's own settings window; false without a library.
    bool Settings();
    // Hands a results record back to the library; false without a library.
    bool FreeTOpenDialogResults(TOpenDialogResults *results);
    // The handle the library reported for its running dialog.
    std::uintptr_t DialogHandle() const { return KestrixDialogHandle; }

    // The window the system dialogs open over: this one when set, else the owner when it is a
    // window (so that the dialog stays above an always-on-top owner).
    void setDialogParent(QWidget *parent);

private:
    bool CallDefWinDialog();
    bool CallLibraryDialog();
    QWidget *SystemDialogParent() const;
    void RunSystemFileDialog(bool &confirmed);
    void RunSystemFolderDialog(bool &confirmed);
    void PrepareAppearance();
    void FreeAppearance();
    void CollectFiles(const TOpenDialogResults &results);
    void SelectFileName(const TKestrixFileSelection &selection);
    static std::uint32_t HookProc(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);
    void HandleMessage(std::uint32_t message, std::uintptr_t wParam);

    QString fDefaultExt;
    QString fFileName;
    QString fFilter;
    QString fInitialDir;
    QString fPath;
    QString fTitle;
    TOpenOptions fOptions;
    TOpenOptionsEx fOptionsEx;
    TFSDialogType fDialogType = TFSDialogType::fsdtOpenDialog;
    QStringList fFiles;
    QUuid fGUID;
    TFDStyle FStyle = TFDStyle::fdsWindows;
    TKestrixDialogOnSelectFileNameEvent FOnSelectFileNameEvent;
    TKestrixDialogOnSelectFileNamesEvent FOnSelectFileNamesEvent;
    std::uint32_t FUIDPIScaling = 0;
    std::u16string FUIDPIScalingString;
    TOpenDialogParams Params{};
    TOpenDialogResults Results{};
    std::uintptr_t KestrixDialogHandle = 0;
    int fMaxFiles = 100;
    QPointer<QWidget> fDialogParent;
    // The appearance record and its style name live from the call until the library's release
    // message, or until the call returns when the library never sends one.
    std::unique_ptr<TOpenDialogAppearance> fAppearance;
    std::unique_ptr<char16_t[]> fAppearanceStyleName;
};

// Module-wide settings of every dialog; the programs leave them at their defaults.
void SetKestrixForceSystemDialogs(bool force);
void SetKestrixModuleStyleName(const QString &styleName);
void SetKestrixModuleUIDPIScaling(std::uint32_t scaling);

// Binds the dialog library for as long as it lives and forgets the module-wide settings after:
// a program keeps one for its whole run, made before its first window.
class KestrixDialogModule
{
public:
    KestrixDialogModule();
    ~KestrixDialogModule();
    KestrixDialogModule(const KestrixDialogModule &) = delete;
    KestrixDialogModule &operator=(const KestrixDialogModule &) = delete;
};
