#pragma once

#include <QFlags>
#include <QString>
#include <cstdint>

// The file dialog component's value types, with the numbers the dialog library knows them by.

enum class TFSDialogType : std::uint8_t { fsdtOpenDialog = 0, fsdtSaveDialog = 1, fsdtFolderDialog = 2 };

// Bit n of TOpenOptions stands for the value n.
enum class TOpenOption : std::uint32_t {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofNoNetworkButton = 1u << 14,
    ofNoDereferenceLinks = 1u << 15,
    ofEnableIncludeNotify = 1u << 16,
    ofDontAddToRecent = 1u << 17,
    ofForceShowHidden = 1u << 18,
    ofNotModal = 1u << 19,
    ofNoClose = 1u << 20,
    ofIntegrate = 1u << 21,
    ofStayOnTop = 1u << 22,
    ofNoCloseButton = 1u << 23,
    ofOnSelectFilename = 1u << 24,
    ofCompatibilityMode = 1u << 25,
    ofCustomFileInfo = 1u << 26,
    ofCustomThumbnail = 1u << 27,
    ofCustomPreViewer = 1u << 28,
    ofInitialFolderIsPIDL = 1u << 29,
    ofReturnPIDLs = 1u << 30,
};
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

// Passed to the library as they are; the component itself reads none of them.
enum class TOpenOptionEx : std::uint16_t {
    ofExNoPlacesBar = 1u << 0,
    ofExNoStatusBar = 1u << 1,
    ofExNoDrivesFavsRecents = 1u << 2,
    ofExNoFileName = 1u << 3,
    ofExNoFilter = 1u << 4,
    ofExNoToolBar = 1u << 5,
    ofExNoAddToFavs = 1u << 6,
    ofExNoTreeViewAndToolBar = 1u << 7,
    ofExNoPathAndFilter = 1u << 8,
};
Q_DECLARE_FLAGS(TOpenOptionsEx, TOpenOptionEx)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptionsEx)

// The visual style the library is asked to draw its dialog in.
enum class TFDStyle : std::uint8_t {
    fdsWindows,
    fdsAmakrits,
    fdsAmethystKamri,
    fdsAquaGraphite,
    fdsAquaLightSlate,
    fdsAuric,
    fdsCarbon,
    fdsCharcoalDarkSlate,
    fdsCobaltXEMedia,
    fdsCyanDusk,
    fdsCyanNight,
    fdsEmeraldLightSlate,
    fdsGlossy,
    fdsGoldenGraphite,
    fdsIcebergClassico,
    fdsLavenderClassico,
    fdsLight,
    fdsLuna,
    fdsMetropolisUIBlack,
    fdsMetropolisUIBlue,
    fdsMetropolisUIDark,
    fdsMetropolisUIGreen,
    fdsObsidian,
    fdsRubyGraphite,
    fdsSapphireKamri,
    fdsSilver,
    fdsSlateClassico,
    fdsSmokeyQuartzKamri,
    fdsTabletDark,
    fdsTurquoiseGray,
};

// The name the library knows `style` by ("Obsidian"); empty for a value outside the table.
QString KestrixStyleName(TFDStyle style);
