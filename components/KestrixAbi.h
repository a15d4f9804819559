/*
 * The binary interface of the external file dialog library libKestrix.so: its records, its five
 * entry points and the messages it sends to the caller's hook. Plain C, so that a library maker
 * can build against this header alone. Records keep their field order with this platform's
 * natural sizes and alignment; the assertions below pin every offset on 64-bit Linux.
 *
 * Texts are NUL-terminated UTF-16 (char16_t). An empty text is passed as a pointer to an empty
 * string, never as a null pointer. Every function uses the platform's C calling convention.
 */
#ifndef PINDRA_COMPONENTS_KESTRIXABI_H
#define PINDRA_COMPONENTS_KESTRIXABI_H

#include <stddef.h>
#include <stdint.h>

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef char16_t KestrixChar;

/* Dialog kinds, the DialogType byte of the parameters. */
enum { KESTRIX_OPEN_DIALOG = 0, KESTRIX_SAVE_DIALOG = 1, KESTRIX_FOLDER_DIALOG = 2 };

/* Messages sent to the hook while a dialog runs; lParam is always the parameters' address. */
enum {
    KESTRIX_MSG_RESULTS = 2050,       /* wParam: address of a TOpenDialogResults */
    KESTRIX_MSG_RELEASE = 2052,       /* wParam: address of a TOpenDialogResults */
    KESTRIX_MSG_DIALOG_HANDLE = 2054, /* wParam: the dialog's handle value */
    KESTRIX_MSG_FILE_SELECTED = 2056  /* wParam: address of a TKestrixFileSelection */
};

typedef struct TKestrixGUID
{
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];
} TKestrixGUID;

/* Answers 1 to every message. */
typedef uint32_t (*TKestrixHookProc)(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
typedef int32_t (*TKestrixFileInfoHookProc)(const KestrixChar *fileName, void *pidl,
                                            const KestrixChar **fileInformation, void *user);
typedef int32_t (*TKestrixFileThumbnailHookProc)(const KestrixChar *fileName, void *pidl, int32_t width,
                                                 int32_t height, uintptr_t *thumbnail, int64_t *originalWidth,
                                                 int64_t *originalHeight, void *user);

typedef struct TOpenDialogAppearance
{
    uint32_t UIColor;
    uint32_t UIFontColor;
    uint32_t ListerBckgColor;
    uint32_t ListerFontColor;
    int32_t ListerGridLines; /* Boolean */
    uint32_t ListerHeaderGradientTopColor;
    uint32_t ListerHeaderGradientBottomColor;
    uint32_t ListerHeaderBrightColor;
    uint32_t ListerHeaderDarkColor;
    uint32_t ListerHeaderFontColor;
    uint32_t ListerSelectionGradientTopColor;
    uint32_t ListerSelectionGradientBottomColor;
    uint32_t ListerSelectionFrameColor;
    uint32_t ListerHotTrackGradientTopColor;
    uint32_t ListerHotTrackGradientBottomColor;
    uint32_t ListerHotTrackFrameColor;
    const KestrixChar *VCLStyleTheme; /* style name */
} TOpenDialogAppearance;

typedef struct TOpenDialogParams
{
    const KestrixChar *DefaultExt;
    const KestrixChar *FileName;
    const KestrixChar *Filters; /* "Description|*.a;*.b|Description|*.c" */
    int32_t FilterIndex;
    int32_t HelpContext;
    const KestrixChar *InitialDir;
    uint32_t Options;   /* TOpenOptions */
    uint16_t OptionsEx; /* TOpenOptionsEx */
    const KestrixChar *Title;
    uintptr_t ParentWindow;
    TKestrixGUID DialogGUID;
    TKestrixHookProc HookProc;
    uint8_t DialogType;
    void *User; /* the caller's own pointer, for its hook */
    TKestrixFileInfoHookProc FileInfoHookProc;
    const KestrixChar *FileInfoColumnName;
    TKestrixFileThumbnailHookProc FileThumbnailHookProc;
    TOpenDialogAppearance *Appearance;
    const KestrixChar *AdditionalParameters; /* "UIDPIScaling=150" */
} TOpenDialogParams;

typedef struct TOpenDialogResults
{
    int32_t Successfull;         /* Boolean */
    const KestrixChar *FileName; /* the chosen file when FileCount is 1 */
    int64_t FileNameSize;
    uint32_t FileCount;
    const KestrixChar *FileNames; /* strings one after another, ended by an empty string */
    int64_t FileNamesSize;
    int32_t FilterIndex;
} TOpenDialogResults;

/* What message 2056 points at. */
typedef struct TKestrixFileSelection
{
    const KestrixChar *FileName;
    void *PIDL;
} TKestrixFileSelection;

/* The entries, looked up by these names: Kestrix_OpenDialog, Kestrix_SaveDialog,
 * Kestrix_FolderDialog, Kestrix_SettingsWindow, Kestrix_FreeDialogResults. The dialog entries
 * answer nonzero when the user confirmed a choice. */
typedef int32_t (*TKestrixDialogEntry)(TOpenDialogParams params, TOpenDialogResults *results);
typedef int32_t (*TKestrixSettingsWindowEntry)(void);
typedef int32_t (*TKestrixFreeDialogResultsEntry)(TOpenDialogResults *results);

int32_t Kestrix_OpenDialog(TOpenDialogParams params, TOpenDialogResults *results);
int32_t Kestrix_SaveDialog(TOpenDialogParams params, TOpenDialogResults *results);
int32_t Kestrix_FolderDialog(TOpenDialogParams params, TOpenDialogResults *results);
int32_t Kestrix_SettingsWindow(void);
int32_t Kestrix_FreeDialogResults(TOpenDialogResults *results);

#ifdef __cplusplus
#define KESTRIX_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define KESTRIX_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
KESTRIX_STATIC_ASSERT(sizeof(TKestrixGUID) == 16, "GUID size");
KESTRIX_STATIC_ASSERT(sizeof(TOpenDialogParams) == 144, "TOpenDialogParams size");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, DefaultExt) == 0, "DefaultExt");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, FileName) == 8, "FileName");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, Filters) == 16, "Filters");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, FilterIndex) == 24, "FilterIndex");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, HelpContext) == 28, "HelpContext");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, InitialDir) == 32, "InitialDir");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, Options) == 40, "Options");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, OptionsEx) == 44, "OptionsEx");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, Title) == 48, "Title");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, ParentWindow) == 56, "ParentWindow");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, DialogGUID) == 64, "DialogGUID");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, HookProc) == 80, "HookProc");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, DialogType) == 88, "DialogType");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, User) == 96, "User");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, FileInfoHookProc) == 104, "FileInfoHookProc");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, FileInfoColumnName) == 112, "FileInfoColumnName");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, FileThumbnailHookProc) == 120, "FileThumbnailHookProc");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, Appearance) == 128, "Appearance");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogParams, AdditionalParameters) == 136, "AdditionalParameters");

KESTRIX_STATIC_ASSERT(sizeof(TOpenDialogResults) == 56, "TOpenDialogResults size");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, Successfull) == 0, "Successfull");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FileName) == 8, "FileName");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FileNameSize) == 16, "FileNameSize");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FileCount) == 24, "FileCount");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FileNames) == 32, "FileNames");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FileNamesSize) == 40, "FileNamesSize");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogResults, FilterIndex) == 48, "FilterIndex");

KESTRIX_STATIC_ASSERT(sizeof(TOpenDialogAppearance) == 72, "TOpenDialogAppearance size");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogAppearance, UIColor) == 0, "UIColor");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogAppearance, ListerGridLines) == 16, "ListerGridLines");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogAppearance, ListerHotTrackFrameColor) == 60,
                      "ListerHotTrackFrameColor");
KESTRIX_STATIC_ASSERT(offsetof(TOpenDialogAppearance, VCLStyleTheme) == 64, "VCLStyleTheme");

KESTRIX_STATIC_ASSERT(sizeof(TKestrixFileSelection) == 16, "TKestrixFileSelection size");
KESTRIX_STATIC_ASSERT(offsetof(TKestrixFileSelection, FileName) == 0, "selection FileName");
KESTRIX_STATIC_ASSERT(offsetof(TKestrixFileSelection, PIDL) == 8, "selection PIDL");
#endif

#ifdef __cplusplus
}
#endif

#endif /* PINDRA_COMPONENTS_KESTRIXABI_H */
