// Return codes of the object services (16-bit, 0 = success). Codes of the
// communications library (1026 and up) and the server's own codes pass
// through unchanged; the server's 4 arrives as OS_RC_SERVER_FAILED.
#pragma once
#include "qrvn/layout.h"

enum ObjectServiceReturnCode : u16 {
  OS_RC_OK = 0,
  OS_RC_NOT_IMPLEMENTED = 1,
  OS_RC_NO_MEMORY = 4,  // also: packing or unpacking failed
  OS_RC_RESOLVE_FAILED = 5,
  OS_RC_SERVER_FAILED = 6,  // the server answered 4
  OS_RC_FILEINFO_BADSIZE = 0x601,
  OS_RC_BAD_FILENAME = 0x603,
  OS_RC_ACCESS_DENIED = 0x604,
  OS_RC_FSQUERY_FAILED = 0x605,
  OS_RC_BAD_PATH = 0x606,
  OS_RC_STAGE_DISABLED = 0x607,
  OS_RC_STAGE_FULL = 0x608,
  OS_RC_BAD_TARGET = 0x609,
  OS_RC_FILE_OP_FAILED = 0x60A,
  OS_RC_DISK_FULL = 0x60C,
  OS_RC_FILE_NOT_FOUND = 0x60D,
  OS_RC_SETTING_READ_FAILED = 0x60E,
  OS_RC_FILE_EXISTS = 0x60F,
  OS_RC_INV_PARMS = 0x610,
  OS_RC_RESERVED_FLAG = 0x611,
  OS_RC_NO_REPO_DATA = 0x612,
  OS_RC_NO_PC_FILE = 0x613,
  OS_RC_BAD_FORMAT = 0x614,  // malformed reply or request, missing or wrongly sized item
  OS_RC_NOT_DIGITAL = 0x615,
  OS_RC_INV_NEW_OBJID = 0x616,
  OS_RC_INV_RTN_FORMAT = 0x617,
  OS_RC_PROVIDED_TOO_SMALL = 0x618,
  OS_RC_ESC_TOO_LONG = 0x619,
  OS_RC_INV_IN_FORMAT = 0x61A,
  OS_RC_INV_FORCE_COPY = 0x61B,
  OS_RC_INV_NEW_OBJECT_ID = 0x860D,
  OS_RC_INV_OBJECT_TYPE = 0x860E,
  OS_RC_NOT_AUTHORISED = 0x860A,  // the server's: the user may not do this to the object
  OS_RC_INV_OBJECT_NAME = 0x860F,
  OS_RC_NAME_EXISTS = 0x8615,  // comes with the id of the object in the way
  OS_RC_OBJECT_ID_MISSING = 0x8616,
  OS_RC_INV_ATTR_ID = 0x8618,
  OS_RC_INV_ACTION = 0x861A,
  OS_RC_INV_AUT = 0x8625,
  OS_RC_INV_AUT_BITS = 0x8626,
  OS_RC_INV_CUR_OWNER = 0x8627,
  OS_RC_INV_KEEP_AUT = 0x862A,
  OS_RC_INV_FORCE_DELETE = 0x862B,
  OS_RC_BUFFER_TOO_SMALL = 0x8633,  // the needed length comes back
  OS_RC_MORE_DATA = 0x8634,         // what fitted comes back, with the whole size
  OS_RC_OUTPUT_BUFFER_MISSING = 0x863A,
  OS_RC_INV_PARTIAL_MATCHES = 0x863D,
  OS_RC_HAS_DEPENDANTS = 0x8642,
  OS_RC_HAS_DEPENDANTS_2 = 0x8643,
  OS_RC_INV_THUMB_BUFFER = 0x8644,
  OS_RC_INV_THUMB_LEN = 0x8645,
  OS_RC_INV_THUMB_OUTPUT = 0x8647,
  OS_RC_INV_COPY_DATA = 0x8649,
  OS_RC_INV_AUTHORITY = 0x8650,
  OS_RC_BAD_SOURCE = 0x8659,
  OS_RC_INV_QUERY_DEF = 0x865C,
  OS_RC_INV_SEL_CRIT = 0x865D,
  OS_RC_INV_QUERY_CHILD = 0x8661,
};
