// Records of the multimedia wing (QRVNACW, QRVNAQW, QRVNAPW and the hosts):
// the per-window parameter block GuiParms, the presented object's MmApiInfo
// with its sub-records, and the numbers of the private messages, timers,
// controls, transport states and return codes.
//
// All records are packed. Records that the host builds and that hold
// pointers or handles stay inside one process: their 32-bit sizes are the
// host's, and the x86_64 build widens each pointer-sized field
// (QRVN_LAYOUT_P / QRVN_AT_P). Runs of bytes that none of the libraries
// read are kept as reserved arrays of their length.
#pragma once
#include <windows.h>

#include "layout.h"

#pragma pack(push, 1)

struct MmApiInfo;

// The per-window parameter block, kept in the window's extra bytes
// (QRVN_GUI_PARMS_INDEX for registered classes, QRVN_GUI_PARMS_DLG_INDEX
// for dialogs) from the window's first message to WM_NCDESTROY.
struct GuiParms {
  u32 ulSequenceHandle;
  u8 abReserved1[12];
  uptr ulCreateParm;     // creation parameter (WM_INITDIALOG lParam)
  MmApiInfo* pMmApiInfo;
  HWND hwnd;             // window of the current message
  u16 usMsg;
  u16 usWParam;          // low 16 bits of the current wParam
  LPARAM lParam;
  LRESULT lResult;       // what the window procedure returns
  HINSTANCE hInstance;
  HDC hdc;               // BeginPaint's context during WM_PAINT, else 0
  PAINTSTRUCT ps;
  i16 sHelpLineId;
  u8 abReserved2[4];
  u16 usControlId;
  u16 usNotifyCode;
  uptr ulColorIndex;     // a system colour index, or a brush handle
  u32 ulColor;
  u16 usWindowFlags;
  u16 usHandled;         // bit 0: the result is the handler's own
  HWND hwndControl;
  u8 abReserved3[4];
  u32 ulSavedWord;
  u32 ulHelpContext;
  HFONT hFont;
  // The full wParam of the current message, kept beside the 16-bit one so
  // that default processing gets handles and pointers whole.
  WPARAM wParamFull;
  u8 abReserved4[16];
};

enum { QRVN_GUI_HANDLED = 1 };

// Where the block lives: in a window of a registered class, the first slot
// after the extra bytes that the dialog's default processing (DefDlgProcA)
// owns from offset 0; in a dialog, the dialog's user slot.
//
// Those bytes are 30 in the i686 build and 48 in the x86_64 one (the cross
// compiler's DLGWINDOWEXTRA says 30 in both), so the slot lies at 30 of 34
// extra bytes in the i686 build and at 48 of 56 in the x86_64 one. The
// library's own slots, one pointer each, follow in the order of the table.
#ifdef _WIN64
#define QRVN_DLG_WINDOW_EXTRA 48
#else
#define QRVN_DLG_WINDOW_EXTRA 30
#endif
enum QrvnGuiWindowSlots { QRVN_GUI_SLOT_PARMS, QRVN_GUI_SLOT_COUNT };
#define QRVN_GUI_SLOT_OFFSET(slot) ((int)(QRVN_DLG_WINDOW_EXTRA + (slot) * sizeof(void*)))
enum { QRVN_GUI_PARMS_INDEX = QRVN_GUI_SLOT_OFFSET(QRVN_GUI_SLOT_PARMS) };
#define QRVN_GUI_WINDOW_EXTRA QRVN_GUI_SLOT_OFFSET(QRVN_GUI_SLOT_COUNT)
#define QRVN_GUI_PARMS_DLG_INDEX DWLP_USER
static_assert(QRVN_GUI_PARMS_INDEX >= QRVN_DLG_WINDOW_EXTRA &&
                  QRVN_GUI_WINDOW_EXTRA == QRVN_GUI_PARMS_INDEX + (int)sizeof(void*),
              "the block's slot lies after the dialog's own extra bytes");
static_assert(sizeof(void*) == 8 ? QRVN_GUI_PARMS_INDEX == 48 && QRVN_GUI_WINDOW_EXTRA == 56
                                 : QRVN_GUI_PARMS_INDEX == 30 && QRVN_GUI_WINDOW_EXTRA == 34,
              "window extra bytes: the block at 30 of 34 (i686) or at 48 of 56 (x86_64)");
enum { QRVN_GUI_NO_BLOCK_HELP_CONTEXT = 2000 };

// The host's request that opened the presentation (fixed width).
struct MmApiRequest {
  u16 usReserved;
  u32 ulConvId;
  char szObjectId[21];
  u8 abReserved[4];
  u16 usStyleFlags;  // only the high byte is read
};

enum MmStyleFlags {
  QRVN_STYLE_NO_CAPTION = 0x10,
  QRVN_STYLE_NO_SYSMENU = 0x01,
  QRVN_STYLE_NO_MINBOX = 0x02,
  QRVN_STYLE_NO_MAXBOX = 0x04,
  QRVN_STYLE_THIN_BORDER = 0x08,
};

struct MciInfo {
  u16 usDeviceId;
  u16 usDeviceType;
  u32 ulTimeFormat;
  u32 ulLength;
  u32 ulState;
  u16 usGranularityLevel;
  u32 ulGranularity;
  u16 usScale;
  u32 ulDeviceRequest;
  u32 ulCapabilities;
  HWND hWndDisplay;
  HWND hwndDevice;
  u8 abReserved1[65];
  u32 ulPosition;
  u16 usSecondDeviceId;
  u8 abReserved2[14];
  u32 ulVolume;
  char szAlias[25];
  u16 usNotifyAction;
  char szSecondAlias[21];
  u32 ulSaveType;
  i32 lCapturedWidth;
  i32 lCapturedHeight;
};

enum MmDeviceTypes {
  QRVN_DEV_OVERLAY = 515,
  QRVN_DEV_DIGITAL_VIDEO = 520,
  QRVN_DEV_OTHER = 521,
  QRVN_DEV_WAVEAUDIO = 522,
  QRVN_DEV_SEQUENCER = 523,
};
enum MmTimeFormats { QRVN_TF_MILLISECONDS = 0, QRVN_TF_FRAMES = 3 };
enum MmNotifyActions { QRVN_NOTIFY_PLAY = 0x806, QRVN_NOTIFY_RESUME = 0x855, QRVN_NOTIFY_RECORD = 0x80F };
#define QRVN_CAP_POSITION 0x40000u
#define QRVN_CAP_RESIZE_DISPLAY 0x40000000u
#define QRVN_NO_SAVE_TYPE 0xFFFFFFFFu

// Transport states (ulState); 10 is the refusal of the next-state service.
enum MmTransportStates {
  QRVN_ST_PLAYING = 0,
  QRVN_ST_PAUSED = 1,
  QRVN_ST_STOPPED = 2,
  QRVN_ST_REWINDING = 3,
  QRVN_ST_FAST_FORWARD = 4,
  QRVN_ST_AT_END = 5,
  QRVN_ST_RECORDING = 6,
  QRVN_ST_RECORD_PAUSED = 7,
  QRVN_ST_MONITORING = 8,
  QRVN_ST_EMPTY = 9,
  QRVN_ST_REFUSED = 10,
};

struct ObjectInfo {
  char szLocalFile[269];
  char szTitle[102];
  u16 usObjectKind;
  u16 usDisplayWidth;
  u16 usDisplayHeight;
  u8 abReserved1[37];
  u32 ulEditFunction;
  u32 ulMarkBegin;
  u32 ulMarkEnd;
  u32 ulModified;
  u32 ulPastePossible;
  char szDataPath[84];
  u32 ulLoaded;
  u8 abReserved2[8];
  u32 ulSaved;
  u8 abReserved3[8];
  u32 ulThroughMci;
  u32 ulStartOffset;
  u32 ulEndOffset;
  u8 abReserved4[10];
  void* pThumbnailBuffer;  // malloc'd outside, freed once stored
  u32 ulThumbnailSize;
  u16 usMaxWidth;
  u16 usMaxHeight;
  u32 ulBeingChanged;
};

enum MmObjectKinds {
  QRVN_KIND_AUDIO = 1,
  QRVN_KIND_VIDEO = 2,
  QRVN_KIND_IMAGE = 3,
  QRVN_KIND_STATIC_4 = 4,
  QRVN_KIND_STATIC_5 = 5,
  QRVN_KIND_SEQUENCE = 7,
  QRVN_KIND_DEVICE = 9,
};

// Attribute defaults and settings: a run of u32 fields, named by position
// (1-based in the comments); -1 means that a setting does not apply.
struct AttributeInfo {
  u32 ulReserved1;          // 1
  u32 ulSettingsGiven;      // 2
  u32 aulReserved3[2];      // 3, 4
  u32 ulAudioConnector;     // 5
  u32 ulChannels;           // 6
  u32 ulVideoCompression;   // 7
  u32 ulReserved8;          // 8
  u32 ulAudioItem4;         // 9
  u32 ulVideoQuality;       // 10
  u32 ulReserved11;         // 11
  u32 ulExistingObject;     // 12
  u32 ulRecordMode;         // 13
  u32 ulVideoWidth;         // 14
  u32 ulVideoHeight;        // 15
  u32 aulReserved16[3];     // 16-18
  u32 ulAudioFormat;        // 19
  u32 aulReserved20[3];     // 20-22
  u32 ulBrightness;         // 23
  u32 ulContrast;           // 24
  u32 ulTint;               // 25
  u32 ulSaturation;         // 26
  u32 ulSharpness;          // 27
  u32 ulBitsPerSample;      // 28
  u32 ulSampleRate;         // 29
  u32 ulBalance;            // 30
  u32 ulBass;               // 31
  u32 ulTreble;             // 32
  u32 ulReserved33;         // 33
  u32 ulFramesPerSecond;    // 34
};

enum MmRecordModes {
  QRVN_REC_INSERT = 0xF001,
  QRVN_REC_OVERWRITE = 0xF002,
  QRVN_REC_ASK = 0xF003,
  QRVN_MCI_INSERT = 256,
  QRVN_MCI_OVERWRITE = 512,
};

struct ControlPanelInfo {
  u16 usMode;  // low 15 bits: 1 and 4 present, 2 edit
  HWND hwndPanel;
  u16 usSliderState;
  u8 abReserved1[4];
  u16 usSliderDimension;
  u16 usSliderIncrements;
  u8 abReserved2[2];
  u16 usPresentationKind;
  u16 usOwnerKind;
  u8 abReserved3[14];
  u32 ulRemoteControlWord;
  u16 usPositionCheckpoints;
  u32 ulSelectionReporting;
  u32 ulSelectionMask;
  u8 abReserved4[6];
  HWND hwndToolPalette;
  u16 usStoredCode;
  u8 abReserved5[28];
  u32 ulPositionControl;
};

enum MmPanelModes { QRVN_PANEL_MODE_MASK = 0x7FFF, QRVN_PANEL_PRESENT = 1, QRVN_PANEL_EDIT = 2, QRVN_PANEL_PRESENT_4 = 4 };
enum MmSliderStates { QRVN_SLIDER_NORMAL = 1, QRVN_SLIDER_TRACKING = 2, QRVN_SLIDER_STEPPING = 3, QRVN_SLIDER_JUMPED = 4 };
enum MmPresentationKinds { QRVN_PRES_MCI = 1, QRVN_PRES_IMAGE = 4, QRVN_PRES_TEXT = 7, QRVN_PRES_METAFILE = 8 };

// Imaging-library handles are the imaging library's numbers of its images,
// not addresses.
struct ImageInfo {
  HWND hwndPresentation;
  u8 abReserved1[16];
  i32 lImageWidth;
  i32 lImageHeight;
  i32 lRegionLeft;   // -1: no region
  i32 lRegionLower;
  i32 lRegionRight;
  i32 lRegionUpper;
  u8 abReserved2[10];
  u16 usBitCount;
  u32 hImageMan;
  u32 hImageMan24Bit;
  HPALETTE hPalette;
  u32 ul24BitFailed;
  u32 ul24BitWidth;
  u32 ul24BitHeight;
  u32 hImageManOriginal;
  i32 lDisplayWidth;
  i32 lDisplayHeight;
};

struct TextInfo {
  HWND hwndPresentation;
  HANDLE hFile;  // closed after the text is read; keeps the old value
  u32 ulFileSize;
};

struct MetaFileInfo {
  HWND hwndPresentation;
  HMETAFILE hMetaFile;
  i32 lLeft;
  i32 lTop;
  i32 lRight;
  i32 lBottom;
  i32 lWidth;
  i32 lHeight;
};

struct SeqPresentationInfo {
  u8 abReserved[16];
  HWND hwndSeqPresentation;
};

struct MmSequenceEditor;
struct MmValidPsheetOptions;

// The presented object, built by the multimedia host.
struct MmApiInfo {
  MmApiRequest* pRequest;
  void* pReserved1;
  MciInfo* pMciInfo;
  ObjectInfo* pObjectInfo;
  AttributeInfo* pAttributeInfo;
  void* pReserved2;
  MmValidPsheetOptions* pPsheetOptions;
  ControlPanelInfo* pControlPanelInfo;
  u16* pusPropsheetMode;
  ImageInfo* pImageInfo;
  MmSequenceEditor* pSequenceEditor;
  TextInfo* pTextInfo;
  MetaFileInfo* pMetaFileInfo;
  SeqPresentationInfo* pSeqPresentationInfo;
};

// Remote get and set of a window position (percent of the reference size).
struct WindowPositionBlock {
  i32 lX;
  i32 lY;
  i32 lCx;
  i32 lCy;
  u16 usRc;
};

// A window position given by the host, in percent of the parent; -1 = not given.
struct WinPosGiven {
  i32 lX;
  i32 lY;
  i32 lCx;
  i32 lCy;
};

// An entry of the window-procedure lists of subclassed windows.
struct WndProcListEntry {
  MmApiInfo* pMmApiInfo;
  HWND hwnd;
  WNDPROC pfnPrevious;
};

// The placeable header at the start of a metafile file that has one.
struct PlaceableMetaHeader {
  u32 ulKey;
  u16 usHandle;
  i16 sLeft;
  i16 sTop;
  i16 sRight;
  i16 sBottom;
  u16 usUnitsPerInch;
  u32 ulReserved;
  u16 usChecksum;
};
#define QRVN_PLACEABLE_KEY 0x9AC6CDD7u

#pragma pack(pop)

QRVN_LAYOUT_P(GuiParms, 174, 13);
QRVN_AT(GuiParms, ulSequenceHandle, 0);
QRVN_AT(GuiParms, ulCreateParm, 16);
QRVN_AT_P(GuiParms, pMmApiInfo, 20, 1);
QRVN_AT_P(GuiParms, hwnd, 24, 2);
QRVN_AT_P(GuiParms, usMsg, 28, 3);
QRVN_AT_P(GuiParms, usWParam, 30, 3);
QRVN_AT_P(GuiParms, lParam, 32, 3);
QRVN_AT_P(GuiParms, lResult, 36, 4);
QRVN_AT_P(GuiParms, hInstance, 40, 5);
QRVN_AT_P(GuiParms, hdc, 44, 6);
QRVN_AT_P(GuiParms, ps, 48, 7);
// PAINTSTRUCT grows by two pointer widths: its context and its padding.
QRVN_AT_P(GuiParms, sHelpLineId, 112, 9);
QRVN_AT_P(GuiParms, usControlId, 118, 9);
QRVN_AT_P(GuiParms, usNotifyCode, 120, 9);
QRVN_AT_P(GuiParms, ulColorIndex, 122, 9);
QRVN_AT_P(GuiParms, ulColor, 126, 10);
QRVN_AT_P(GuiParms, usWindowFlags, 130, 10);
QRVN_AT_P(GuiParms, usHandled, 132, 10);
QRVN_AT_P(GuiParms, hwndControl, 134, 10);
QRVN_AT_P(GuiParms, ulSavedWord, 142, 11);
QRVN_AT_P(GuiParms, ulHelpContext, 146, 11);
QRVN_AT_P(GuiParms, hFont, 150, 11);
QRVN_AT_P(GuiParms, wParamFull, 154, 12);
static_assert(sizeof(PAINTSTRUCT) == 64 + 2 * QRVN_PTR_GROWTH, "PAINTSTRUCT");

QRVN_LAYOUT(MmApiRequest, 33);
QRVN_AT(MmApiRequest, ulConvId, 2);
QRVN_AT(MmApiRequest, szObjectId, 6);
QRVN_AT(MmApiRequest, usStyleFlags, 31);

QRVN_LAYOUT_P(MciInfo, 189, 2);
QRVN_AT(MciInfo, usDeviceType, 2);
QRVN_AT(MciInfo, ulTimeFormat, 4);
QRVN_AT(MciInfo, ulLength, 8);
QRVN_AT(MciInfo, ulState, 12);
QRVN_AT(MciInfo, usGranularityLevel, 16);
QRVN_AT(MciInfo, ulGranularity, 18);
QRVN_AT(MciInfo, usScale, 22);
QRVN_AT(MciInfo, ulDeviceRequest, 24);
QRVN_AT(MciInfo, ulCapabilities, 28);
QRVN_AT(MciInfo, hWndDisplay, 32);
QRVN_AT_P(MciInfo, hwndDevice, 36, 1);
QRVN_AT_P(MciInfo, ulPosition, 105, 2);
QRVN_AT_P(MciInfo, usSecondDeviceId, 109, 2);
QRVN_AT_P(MciInfo, ulVolume, 125, 2);
QRVN_AT_P(MciInfo, szAlias, 129, 2);
QRVN_AT_P(MciInfo, usNotifyAction, 154, 2);
QRVN_AT_P(MciInfo, szSecondAlias, 156, 2);
QRVN_AT_P(MciInfo, ulSaveType, 177, 2);
QRVN_AT_P(MciInfo, lCapturedWidth, 181, 2);
QRVN_AT_P(MciInfo, lCapturedHeight, 185, 2);

QRVN_LAYOUT_P(ObjectInfo, 580, 1);
QRVN_AT(ObjectInfo, szTitle, 269);
QRVN_AT(ObjectInfo, usObjectKind, 371);
QRVN_AT(ObjectInfo, usDisplayWidth, 373);
QRVN_AT(ObjectInfo, usDisplayHeight, 375);
QRVN_AT(ObjectInfo, ulEditFunction, 414);
QRVN_AT(ObjectInfo, ulMarkBegin, 418);
QRVN_AT(ObjectInfo, ulMarkEnd, 422);
QRVN_AT(ObjectInfo, ulModified, 426);
QRVN_AT(ObjectInfo, ulPastePossible, 430);
QRVN_AT(ObjectInfo, szDataPath, 434);
QRVN_AT(ObjectInfo, ulLoaded, 518);
QRVN_AT(ObjectInfo, ulSaved, 530);
QRVN_AT(ObjectInfo, ulThroughMci, 542);
QRVN_AT(ObjectInfo, ulStartOffset, 546);
QRVN_AT(ObjectInfo, ulEndOffset, 550);
QRVN_AT(ObjectInfo, pThumbnailBuffer, 564);
QRVN_AT_P(ObjectInfo, ulThumbnailSize, 568, 1);
QRVN_AT_P(ObjectInfo, usMaxWidth, 572, 1);
QRVN_AT_P(ObjectInfo, usMaxHeight, 574, 1);
QRVN_AT_P(ObjectInfo, ulBeingChanged, 576, 1);

QRVN_LAYOUT(AttributeInfo, 136);
QRVN_AT(AttributeInfo, ulSettingsGiven, 4);
QRVN_AT(AttributeInfo, ulAudioConnector, 16);
QRVN_AT(AttributeInfo, ulChannels, 20);
QRVN_AT(AttributeInfo, ulVideoCompression, 24);
QRVN_AT(AttributeInfo, ulAudioItem4, 32);
QRVN_AT(AttributeInfo, ulVideoQuality, 36);
QRVN_AT(AttributeInfo, ulExistingObject, 44);
QRVN_AT(AttributeInfo, ulRecordMode, 48);
QRVN_AT(AttributeInfo, ulVideoWidth, 52);
QRVN_AT(AttributeInfo, ulVideoHeight, 56);
QRVN_AT(AttributeInfo, ulAudioFormat, 72);
QRVN_AT(AttributeInfo, ulBrightness, 88);
QRVN_AT(AttributeInfo, ulSharpness, 104);
QRVN_AT(AttributeInfo, ulBitsPerSample, 108);
QRVN_AT(AttributeInfo, ulSampleRate, 112);
QRVN_AT(AttributeInfo, ulBalance, 116);
QRVN_AT(AttributeInfo, ulTreble, 124);
QRVN_AT(AttributeInfo, ulFramesPerSecond, 132);

QRVN_LAYOUT_P(ControlPanelInfo, 94, 2);
QRVN_AT(ControlPanelInfo, hwndPanel, 2);
QRVN_AT_P(ControlPanelInfo, usSliderState, 6, 1);
QRVN_AT_P(ControlPanelInfo, usSliderDimension, 12, 1);
QRVN_AT_P(ControlPanelInfo, usSliderIncrements, 14, 1);
QRVN_AT_P(ControlPanelInfo, usPresentationKind, 18, 1);
QRVN_AT_P(ControlPanelInfo, usOwnerKind, 20, 1);
QRVN_AT_P(ControlPanelInfo, ulRemoteControlWord, 36, 1);
QRVN_AT_P(ControlPanelInfo, usPositionCheckpoints, 40, 1);
QRVN_AT_P(ControlPanelInfo, ulSelectionReporting, 42, 1);
QRVN_AT_P(ControlPanelInfo, ulSelectionMask, 46, 1);
QRVN_AT_P(ControlPanelInfo, hwndToolPalette, 56, 1);
QRVN_AT_P(ControlPanelInfo, usStoredCode, 60, 2);
QRVN_AT_P(ControlPanelInfo, ulPositionControl, 90, 2);

QRVN_LAYOUT_P(ImageInfo, 92, 2);
QRVN_AT_P(ImageInfo, lImageWidth, 20, 1);
QRVN_AT_P(ImageInfo, lImageHeight, 24, 1);
QRVN_AT_P(ImageInfo, lRegionLeft, 28, 1);
QRVN_AT_P(ImageInfo, lRegionLower, 32, 1);
QRVN_AT_P(ImageInfo, lRegionRight, 36, 1);
QRVN_AT_P(ImageInfo, lRegionUpper, 40, 1);
QRVN_AT_P(ImageInfo, usBitCount, 54, 1);
QRVN_AT_P(ImageInfo, hImageMan, 56, 1);
QRVN_AT_P(ImageInfo, hImageMan24Bit, 60, 1);
QRVN_AT_P(ImageInfo, hPalette, 64, 1);
QRVN_AT_P(ImageInfo, ul24BitFailed, 68, 2);
QRVN_AT_P(ImageInfo, ul24BitWidth, 72, 2);
QRVN_AT_P(ImageInfo, ul24BitHeight, 76, 2);
QRVN_AT_P(ImageInfo, hImageManOriginal, 80, 2);
QRVN_AT_P(ImageInfo, lDisplayWidth, 84, 2);
QRVN_AT_P(ImageInfo, lDisplayHeight, 88, 2);

QRVN_LAYOUT_P(TextInfo, 12, 2);
QRVN_AT_P(TextInfo, hFile, 4, 1);
QRVN_AT_P(TextInfo, ulFileSize, 8, 2);

QRVN_LAYOUT_P(MetaFileInfo, 32, 2);
QRVN_AT_P(MetaFileInfo, hMetaFile, 4, 1);
QRVN_AT_P(MetaFileInfo, lLeft, 8, 2);
QRVN_AT_P(MetaFileInfo, lTop, 12, 2);
QRVN_AT_P(MetaFileInfo, lRight, 16, 2);
QRVN_AT_P(MetaFileInfo, lBottom, 20, 2);
QRVN_AT_P(MetaFileInfo, lWidth, 24, 2);
QRVN_AT_P(MetaFileInfo, lHeight, 28, 2);

QRVN_LAYOUT_P(SeqPresentationInfo, 20, 1);
QRVN_AT(SeqPresentationInfo, hwndSeqPresentation, 16);

QRVN_LAYOUT_P(MmApiInfo, 56, 14);
QRVN_AT_P(MmApiInfo, pMciInfo, 8, 2);
QRVN_AT_P(MmApiInfo, pObjectInfo, 12, 3);
QRVN_AT_P(MmApiInfo, pAttributeInfo, 16, 4);
QRVN_AT_P(MmApiInfo, pPsheetOptions, 24, 6);
QRVN_AT_P(MmApiInfo, pControlPanelInfo, 28, 7);
QRVN_AT_P(MmApiInfo, pusPropsheetMode, 32, 8);
QRVN_AT_P(MmApiInfo, pImageInfo, 36, 9);
QRVN_AT_P(MmApiInfo, pSequenceEditor, 40, 10);
QRVN_AT_P(MmApiInfo, pTextInfo, 44, 11);
QRVN_AT_P(MmApiInfo, pMetaFileInfo, 48, 12);
QRVN_AT_P(MmApiInfo, pSeqPresentationInfo, 52, 13);

QRVN_LAYOUT(WindowPositionBlock, 18);
QRVN_AT(WindowPositionBlock, usRc, 16);
QRVN_LAYOUT(WinPosGiven, 16);
QRVN_LAYOUT_P(WndProcListEntry, 12, 3);
QRVN_AT_P(WndProcListEntry, hwnd, 4, 1);
QRVN_AT_P(WndProcListEntry, pfnPrevious, 8, 2);
QRVN_LAYOUT(PlaceableMetaHeader, 22);
QRVN_AT(PlaceableMetaHeader, sLeft, 6);
QRVN_AT(PlaceableMetaHeader, sBottom, 12);
QRVN_AT(PlaceableMetaHeader, usUnitsPerInch, 14);
QRVN_AT(PlaceableMetaHeader, usChecksum, 20);

// ---- private window messages ----
enum MmMessages {
  QRVN_MM_MSG_POS_CHANGE = 971,  // the value of MM_MCISIGNAL
  QRVN_MM_MCINOTIFY = 953,       // MM_MCINOTIFY
  QRVN_MM_SELECTION_TIMER_EVENT = 1124,
  QRVN_MM_DYNWIN_FIRST = 2025,
  QRVN_MM_DYNWIN_LAST = 2044,
  QRVN_MM_MSG_OBJECT_CHANGED = 2042,
  QRVN_MM_REMOTE_SHOW_DISPLAY = 2044,  // shows the display window of the panel
  QRVN_MM_REMOTE_CLOSE = 2224,
  QRVN_MM_REMOTE_PANEL_CLOSE = 2225,
  WM_GUIDESTROY = 2324,
  WM_GUIHELP = 0xF000,
};
// 2026 and 2041 lie inside the range but are no remote-control messages.
inline bool qrvnIsDynamicWindowingMessage(unsigned msg) {
  return msg >= QRVN_MM_DYNWIN_FIRST && msg <= QRVN_MM_DYNWIN_LAST && msg != 2026 && msg != 2041;
}

// ---- timers ----
enum MmTimers { QRVN_TIMER_CLICK = 98, QRVN_TIMER_RECORDING = 99, QRVN_TIMER_POSITION = 100 };
enum { QRVN_RECORDING_TICK_MS = 1000 };

// ---- control ids of the control panel ----
enum ControlPanelControlIds {
  QRVN_ID_POSITION_SLIDER = 1000,
  QRVN_ID_MARK_SLIDER = 2061,
  QRVN_ID_VOLUME = 2005,
  QRVN_ID_STATUS_TEXT_1 = 2007,
  QRVN_ID_STATUS_TEXT_2 = 2009,
  QRVN_ID_PLAY = 2015,
  QRVN_ID_PAUSE = 2017,
  QRVN_ID_STOP = 2018,
  QRVN_ID_REWIND = 2020,
  QRVN_ID_FAST_FORWARD = 2022,
  QRVN_ID_TRACK_REVERSE = 2023,
  QRVN_ID_TRACK_ADVANCE = 2024,
  QRVN_ID_RECORD = 2025,
  QRVN_ID_MENU_MILLISECONDS = 2063,
  QRVN_ID_MENU_FRAMES = 2100,
  QRVN_ID_MENU_SLIDER_INCREMENT = 2067,
  QRVN_ID_MENU_OBJECT_SETTINGS = 2086,
  QRVN_ID_MENU_DEVICE_SETTINGS = 2095,
  QRVN_ID_MENU_SCALE = 2116,
  QRVN_ID_MENU_SAVE = 2120,
  QRVN_ID_MENU_CREATE_THUMBNAIL = 2126,
  QRVN_ID_EDIT_FIRST = 2093,
  QRVN_ID_EDIT_LAST = 2182,
  QRVN_ID_PALETTE_FIRST = 2135,
  QRVN_ID_PALETTE_LAST = 2143,
  QRVN_ID_PALETTE2_FIRST = 2179,
  QRVN_ID_PALETTE2_LAST = 2182,
  QRVN_ID_TEXT_EDIT = 2612,
};
enum { QRVN_SLIDER_ARM_MAX = 110 };

// ---- return codes of the multimedia actions (2047-2149) ----
enum MmReturnCodes {
  QRVN_MM_RC_NOTHING_TO_DO = 2047,
  QRVN_MM_RC_NO_MEMORY = 2049,
  QRVN_MM_RC_STEP_FAILED = 2057,
  QRVN_MM_RC_SETTING_FAILED = 2061,
  QRVN_MM_RC_ACTION_FAILURE = 2085,
  QRVN_MM_RC_MEMBER_FILE_IN_USE = 2109,
  QRVN_MM_RC_FIRST = 2047,
  QRVN_MM_RC_LAST = 2149,
};

// Help contexts of the windows.
enum MmHelpContexts {
  QRVN_HELP_CONTROL_PANEL = 2004,
  QRVN_HELP_TOOL_PALETTE = 2134,
  QRVN_HELP_SEQUENCE_PALETTE = 2217,
  QRVN_HELP_CAPTURE_INSTRUCTIONS = 2674,
  QRVN_HELP_MCI_PRESENTATION = 2507,
};
