# Cross build of the Windows side: 64-bit PE of the same sources, for
# machines that cannot run 32-bit code.
set(QRVN_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
