// Texts of the return codes of the object services and the communications.
#include <stdio.h>
#include <string.h>

#include "qrvn/comm_rc.h"
#include "qrvn/objsvc_rc.h"
#include "qrvnaiw.h"

namespace {

// Turns a numeric return code into a sentence for the user by searching one flat table that holds
// the codes of both libraries. The caller passes only the number and need not know which library
// it came from. The lookup writes the sentence and the number into the caller's buffer and says by
// its result whether the code was found. The table is constant and the lookup keeps no state
// between calls, so calls do not depend on each other.
struct CodeText {
  uint32_t code;
  // Points to a string literal, which lives as long as the program and is never freed.
  const char* text;
};

// The object service codes come first and the communication codes after them, but the search does
// not rely on that grouping or on any sorting. A new code needs just one row here. Each number
// should stand in one row only, since the search stops at the first match and a later row with the
// same number would never be reached. The texts leave out the number, because the lookup appends
// it.
const CodeText kTexts[] = {
    {OS_RC_NOT_IMPLEMENTED, "The function is not available."},
    {OS_RC_NO_MEMORY, "There is not enough memory."},
    {OS_RC_RESOLVE_FAILED, "The object could not be resolved."},
    {OS_RC_SERVER_FAILED, "The server system could not do the request."},
    {OS_RC_FILEINFO_BADSIZE, "The file information has a wrong size."},
    {OS_RC_BAD_FILENAME, "The file name is not valid."},
    {OS_RC_ACCESS_DENIED, "Access to the file was denied."},
    {OS_RC_FSQUERY_FAILED, "The file system could not be queried."},
    {OS_RC_BAD_PATH, "The path is not valid."},
    {OS_RC_STAGE_DISABLED, "The stage directory is not in use."},
    {OS_RC_STAGE_FULL, "The stage directory is full."},
    {OS_RC_BAD_TARGET, "The target is not valid."},
    {OS_RC_FILE_OP_FAILED, "The file operation failed."},
    {OS_RC_DISK_FULL, "The disk is full."},
    {OS_RC_FILE_NOT_FOUND, "The file was not found."},
    {OS_RC_SETTING_READ_FAILED, "A setting could not be read."},
    {OS_RC_FILE_EXISTS, "The target file exists already."},
    {OS_RC_INV_PARMS, "The parameters are not valid."},
    {OS_RC_RESERVED_FLAG, "A reserved flag is set."},
    {OS_RC_NO_REPO_DATA, "The object has no data in the repository."},
    {OS_RC_NO_PC_FILE, "The object has no file on the PC."},
    {OS_RC_BAD_FORMAT, "The data has a wrong format."},
    {OS_RC_NOT_DIGITAL, "The object is not a digital object."},
    {OS_RC_INV_NEW_OBJID, "The new object id is not valid."},
    {OS_RC_INV_RTN_FORMAT, "The return format is not valid."},
    {OS_RC_PROVIDED_TOO_SMALL, "The buffer provided is too small."},
    {OS_RC_ESC_TOO_LONG, "The value is too long."},
    {OS_RC_INV_IN_FORMAT, "The input format is not valid."},
    {OS_RC_INV_FORCE_COPY, "The force value of the copy is not valid."},
    {OS_RC_INV_NEW_OBJECT_ID, "The new object id is not valid on the server."},
    {OS_RC_INV_OBJECT_TYPE, "The object type is not valid."},
    {OS_RC_NOT_AUTHORISED, "You are not authorised to do this to the object."},
    {OS_RC_INV_OBJECT_NAME, "The object name is not valid."},
    {OS_RC_NAME_EXISTS, "An object of that name exists already."},
    {OS_RC_OBJECT_ID_MISSING, "The object was not found."},
    {OS_RC_INV_ATTR_ID, "The attribute is not valid."},
    {OS_RC_INV_ACTION, "The action is not valid."},
    {OS_RC_INV_AUT, "The authority is not valid."},
    {OS_RC_INV_AUT_BITS, "The authority bits are not valid."},
    {OS_RC_INV_CUR_OWNER, "The current owner is not valid."},
    {OS_RC_INV_KEEP_AUT, "The keep-authority value is not valid."},
    {OS_RC_INV_FORCE_DELETE, "The force value of the deletion is not valid."},
    {OS_RC_BUFFER_TOO_SMALL, "The buffer is too small for the value."},
    {OS_RC_MORE_DATA, "More data exists than the buffer holds."},
    {OS_RC_OUTPUT_BUFFER_MISSING, "The output buffer is missing."},
    {OS_RC_INV_PARTIAL_MATCHES, "The partial-match value is not valid."},
    {OS_RC_HAS_DEPENDANTS, "Other objects depend on the object."},
    {OS_RC_HAS_DEPENDANTS_2, "Other objects refer to the object."},
    {OS_RC_INV_THUMB_BUFFER, "The thumbnail is missing."},
    {OS_RC_INV_THUMB_LEN, "The thumbnail has a wrong length."},
    {OS_RC_INV_THUMB_OUTPUT, "The thumbnail output is not valid."},
    {OS_RC_INV_COPY_DATA, "The copy-data value is not valid."},
    {OS_RC_INV_AUTHORITY, "You do not have the authority for this request."},
    {OS_RC_BAD_SOURCE, "The source is not valid."},
    {OS_RC_INV_QUERY_DEF, "The query is not valid."},
    {OS_RC_INV_SEL_CRIT, "The search criteria are not valid."},
    {OS_RC_INV_QUERY_CHILD, "The search scope is not valid."},
    {COMM_RC_SYSTEM_SERVICE, "A system service of the communications failed."},
    {COMM_RC_MUTEX_TIMEOUT, "The communications are busy."},
    {COMM_RC_MANAGER_START, "The communications manager could not be started."},
    {COMM_RC_NO_SUCH_SYSTEM, "The server system is not configured."},
    {COMM_RC_SYSTEM_RUNNING_ELSEWHERE, "The communication with another server system is active."},
    {COMM_RC_NOT_RUNNING, "The communication with the server system is not running."},
    {COMM_RC_CLIENT_SUITE, "The client suite reported an error."},
    {COMM_RC_CONVERSATION, "The conversation with the server system failed."},
    {COMM_RC_NO_RID_NO_WINDOW, "The asynchronous request names no window."},
    {COMM_RC_BAD_CONV_ID, "The conversation id is not valid."},
    {COMM_RC_RID_MISSING, "The request id is missing."},
    {COMM_RC_BAD_WINDOW, "The window is not valid."},
    {COMM_RC_BAD_PROGRAM_ID, "The program id is not valid."},
    {COMM_RC_BAD_MESSAGE, "The message is not valid."},
    {COMM_RC_BAD_INFO_ID, "The information id is not valid."},
    {COMM_RC_MANAGER_ENDING, "The communications manager is ending."},
    {COMM_RC_CONV_ID_NOT_IN_USE, "The conversation id is not in use."},
    {COMM_RC_NO_SYSTEM_FOR_RID, "No server system belongs to the request id."},
    {COMM_RC_TIMEOUT, "The server system did not answer in time."},
    {COMM_RC_BAD_PACKET_FORMAT, "The data packet has a wrong format."},
    {COMM_RC_CONVERSION, "The data could not be converted."},
    {COMM_RC_WAIT_FAILED, "The wait for the server system failed."},
    {COMM_RC_NOTHING_TO_CLEAR, "There is no data to clear."},
    {COMM_RC_NO_DEFAULT_SYSTEM, "No default server system is set."},
    {COMM_RC_NO_PROCESSOR, "No request processor of the server system is free."},
    {COMM_RC_DISPATCH_1078, "The request could not be handed over (1078)."},
    {COMM_RC_DISPATCH_1079, "The request could not be handed over (1079)."},
    {COMM_RC_DISPATCH_1080, "The request could not be handed over (1080)."},
    {COMM_RC_NO_PWSID_BUFFER, "The buffer of the PC id is missing."},
    {COMM_RC_BAD_TERM_TYPE, "The termination type is not valid."},
    {COMM_RC_PGM_NOT_REGISTERED, "The program is not registered."},
    {COMM_RC_PGM_REGISTERED, "The program is registered already."},
    {COMM_RC_NOT_STARTED_BY_CLIENT, "The communications were not started by this client."},
    {COMM_RC_OTHER_SYSTEM_ACTIVE, "Another server system is active."},
};

}  // namespace

extern "C" uint16_t aiRtvReturnCodeText(uint16_t, uint32_t ulCode, uint32_t ulBufLen, char* pszBuffer) {
  // The clearing below writes one byte, so a buffer of at least one byte is needed. The caller
  // gets the same 0 here as for an unknown code, but in this case nothing has been written.
  if (!pszBuffer || ulBufLen == 0) return 0;
  // Cleared before the search, so that an unknown code leaves an empty text and not whatever the
  // buffer held before.
  pszBuffer[0] = 0;
  for (const CodeText& t : kTexts)
    if (t.code == ulCode) {
      // snprintf cuts the text to fit and always terminates it, so the number at the end is the
      // first part to be lost. The memory text has 27 characters; with a four-digit code it needs
      // 35 bytes, made up of the text, a space, two brackets, four digits and the terminator. A
      // length of 5 leaves just "Ther".
      snprintf(pszBuffer, ulBufLen, "%s (%lu)", t.text, static_cast<unsigned long>(ulCode));
      // A text that was cut also counts as found. With a length of 1 the buffer is empty and the
      // result is still 1, so callers should go by the result and not by the text.
      return 1;
    }
  return 0;
}
