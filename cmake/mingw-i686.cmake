# Cross build of the Windows side: 32-bit PE, the libraries as shipped.
set(QRVN_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
