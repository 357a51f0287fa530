// QRVNAIW: the maker's application-interface layer: presenting and
// capturing an object, thumbnails made from an object, the object type of a
// file extension, and the texts of return codes.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// #1 present and #8 capture an object. Both write their request and reply
// blocks to the trace (component "AI", trace points 1 and 2, in hex, as
// long as each block's first u16 says, at most 256 bytes) and answer the
// number in the environment variable QRVN_AIW_RC (decimal or 0x hex; 0
// when not set).
uint16_t aiPresentObject(uint16_t usA, uint32_t ulB, uint16_t usC, const char* pszObjectId, uint32_t ulE,
                         void* pRequest, void* pReply);
uint16_t aiCaptureObject(uint16_t usA, uint32_t ulB, uint16_t usC, const char* pszObjectId, uint32_t ulE,
                         void* pRequest, void* pReply);

// #13: a thumbnail of the object (or, with no object id, of nothing): a
// malloc'd block that the caller frees, a 40-byte bitmap information
// header, 16 colours and 4-bit image bits, AI_THUMB_WIDTH x AI_THUMB_HEIGHT,
// whose picture depends on the object id. 0, or AI_RC_NO_MEMORY.
enum { AI_THUMB_WIDTH = 32, AI_THUMB_HEIGHT = 24, AI_RC_NOT_KNOWN = 1, AI_RC_NO_MEMORY = 4 };
uint16_t aiCreateThumbnail(uint16_t usA, uint16_t usB, uint32_t ulConvId, const char* pszObjectId, uint32_t ulE,
                           void** ppBlock);

// #40: the object type code of files with the extension (with or without
// the dot, in any case): AVI "UMDV    ", WAV "UMDA    ", BMP "UMDI    ",
// into pszType (9 bytes); any other extension gives AI_RC_NOT_KNOWN.
uint16_t aiTypeOfExtension(uint16_t usA, const char* pszExtension, char* pszType, uint32_t ulD);

// #42: the text of a return code of the object services or of the
// communications into the buffer (terminated within ulBufLen bytes): 1, or
// 0 with an empty text for a code it has no text for.
uint16_t aiRtvReturnCodeText(uint16_t usA, uint32_t ulCode, uint32_t ulBufLen, char* pszBuffer);

// ---- the multimedia host's calls ----
// Every call below is logged (call_log.h) and answers its scripted code,
// else what is said.
struct MmApiInfo;
struct GuiParms;
struct ObjectInfo;

// #2: starts the control panel of the block's object: records which
// ObjectInfo belongs to the object id of its request (for #46). 0.
uint16_t aiStartControlPanel(struct GuiParms* pBlock);
// #3: the presentation is over: hands the MmApiInfo to the host's release
// callback (aiSetReleaseCallback), if any. The panel is left as it is.
uint16_t aiReleaseMmApiInfo(struct MmApiInfo* pInfo);
// #12: an object-selection event for the host. 0.
uint16_t aiReportSelectionEvent(struct MmApiInfo* pInfo, uint32_t ulEvent);
// #39: the user's own work folder (made when missing), as a malloc'd text
// that the caller frees; AI_RC_NO_MEMORY or AI_RC_NOT_KNOWN when there is
// none.
uint16_t aiGetWorkDirectory(char** ppszFolder);
// #43: the owner window of presentation windows (aiSetOwnerWindow; 0).
void* aiGetOwnerWindow(void);
// #44: an option word of the host (aiSetOptionWord; 0).
uint32_t aiGetOptionWord(struct MmApiInfo* pInfo, uint32_t ulWord);
// #45: a thumbnail of the object as a malloc'd DIB with a 40-byte header
// in the ObjectInfo's thumbnail buffer and size (an earlier one is freed).
uint16_t aiMakeObjectThumbnail(uint16_t usA, uint16_t usOwnerKind, uint32_t ulConvId, struct ObjectInfo* pObject,
                               uint16_t usKind, const char* pszObjectId, uint32_t ulG, uint32_t ulH);
// #46: the same from the clipboard's CF_DIB, into the ObjectInfo that #2
// recorded for the object id. AI_RC_NOT_KNOWN for an object #2 never saw
// or a clipboard without such a bitmap.
uint16_t aiMakeClipboardThumbnail(uint16_t usA, uint16_t usOwnerKind, uint32_t ulConvId, const char* pszObjectId,
                                  uint32_t ulE, uint32_t ulF);

// The capture lists: #14 fills list 2448 and #16 list 2464 of the block's
// dialog with a few objects; #15 and #17 take the selection.
uint16_t aiFillCaptureSources(struct GuiParms* pBlock);
uint16_t aiTakeCaptureSource(struct GuiParms* pBlock);
uint16_t aiFillCaptureTargets(struct GuiParms* pBlock);
uint16_t aiTakeCaptureTargets(struct GuiParms* pBlock);
// The sequence presentation: #35 starts it, #37 sizes, #33 a timer tick,
// #32 close, #34 a button, #31 its other messages (from WM_USER on).
uint16_t aiSeqPresentationMessage(struct GuiParms* pBlock);
uint16_t aiSeqPresentationClose(struct GuiParms* pBlock);
uint16_t aiSeqPresentationTimer(struct GuiParms* pBlock);
uint16_t aiSeqPresentationButton(struct GuiParms* pBlock, uint16_t usButtonId);
uint16_t aiSeqPresentationStart(struct GuiParms* pBlock);
uint16_t aiSeqPresentationSize(struct GuiParms* pBlock);
// #100: the instructions of a capture into the block's edit control; #102
// the Instructions command of the control panel.
uint16_t aiFillCaptureInstructions(struct GuiParms* pBlock, uint16_t usEditId);
uint16_t aiShowInstructions(struct GuiParms* pBlock);
// By name, for the host and tests.
typedef void (*AI_RELEASE_FN)(struct MmApiInfo* pInfo);
void aiSetReleaseCallback(AI_RELEASE_FN pfnRelease);
void aiSetOwnerWindow(void* hwndOwner);
void aiSetOptionWord(uint32_t ulWord, uint32_t ulValue);
// The work folder #39 gives from now on, as it stands; 0 or "": the user's own.
void aiSetWorkDirectory(const char* pszFolder);
void aiResetHost(void);

#ifdef __cplusplus
}
#endif
