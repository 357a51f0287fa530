// Server function ids of the object services and the seconds that the
// communications wait for the first record of each answer.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

enum ServiceFunctionId : u32 {
  FN_CREATE_OBJECT = 1,
  FN_RTV_ATTRIBUTE = 2,
  FN_SET_ATTRIBUTE = 3,
  FN_QRY_BY_ATTRIBUTE = 4,
  FN_DELETE_OBJECT = 5,
  FN_RTV_OWNER = 6,
  FN_SET_OWNER = 7,
  FN_RTV_USER_AUTHORITY = 8,
  FN_SET_THUMBNAIL = 9,
  FN_RTV_THUMBNAIL = 10,
  FN_COPY_OBJECT = 12,
  FN_MOVE_OBJECT = 13,
  FN_SYS_DATE_TIME = 14,
  FN_RESOLVE_KEY_OBJECT = 15,
  FN_QRY_DEVICES = 16,
  FN_SET_AUTHORITY = 17,
  FN_RTV_AUTHORITY = 18,
  FN_QRY_OBJECTS = 19,
  FN_OPTICAL_DATA = 20,
};

constexpr u32 replyWaitSecs(ServiceFunctionId id) {
  switch (id) {
    case FN_QRY_BY_ATTRIBUTE:
    case FN_COPY_OBJECT:
    case FN_MOVE_OBJECT:
    case FN_OPTICAL_DATA:
      return 240;
    case FN_QRY_OBJECTS:
      return 480;
    case FN_RESOLVE_KEY_OBJECT:
      return 120;
    case FN_SYS_DATE_TIME:
      return 30;
    default:
      return 60;
  }
}

}  // namespace objsvc
