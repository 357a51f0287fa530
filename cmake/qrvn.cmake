# Helpers shared by every folder of the cross build.

set(QRVN_COMMON_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type
  -Werror=int-to-pointer-cast $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)

# qrvn_write_if_changed(<path> <content>): writes a file that the configure
# step makes (a .def put together from others), only when its content
# changes. Every `make build` configures again; a file written anew each
# time would be newer than what is linked from it, and every library and
# program that uses it would be linked again with nothing changed.
function(qrvn_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# An outside stand-in or a program without variants: built once into the
# test tree and copied into the ship tree.
function(qrvn_place_in_both target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${QRVN_TEST_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lib)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${QRVN_SHIP_DIR}/)
endfunction()

# qrvn_outside_dll(NAME <file name without .dll> DEF <def> SOURCES ... [LIBS ...]
#                  [CALL_LOG]) : CALL_LOG: the stand-in keeps the log of its
# calls and the answers a test scripts (tests/support/doubles/call_log.h),
# exported as <NAME>_dbReset, <NAME>_dbScript, ... so that a stand-in that
# links another one keeps its own.
function(qrvn_outside_dll)
  cmake_parse_arguments(A "CALL_LOG" "NAME;DEF" "SOURCES;LIBS" ${ARGN})
  set(def ${A_DEF})
  if(A_CALL_LOG)
    set(log_def ${CMAKE_SOURCE_DIR}/tests/support/doubles/double_exports.def)
    file(READ ${A_DEF} own_exports)
    file(READ ${log_def} log_exports)
    string(REGEX REPLACE "([ \t]+)(db[A-Za-z]+)" "\\1${A_NAME}_\\2=\\2" log_exports "${log_exports}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}.def)
    qrvn_write_if_changed(${def} "${own_exports}\n${log_exports}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_DEF} ${log_def})
    list(APPEND A_LIBS qrvn_double_log)
  endif()
  add_library(${A_NAME} SHARED ${A_SOURCES} ${def})
  set_target_properties(${A_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${A_NAME} SUFFIX ".DLL")
  target_compile_options(${A_NAME} PRIVATE ${QRVN_COMMON_FLAGS})
  target_link_options(${A_NAME} PRIVATE -static)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  qrvn_place_in_both(${A_NAME})
endfunction()

# qrvn_dll(NAME <file name> DEF <shipped def> [TEST_EXTRA_DEF <more exports>]
#          SOURCES ... [LIBS ...])
# Makes target <NAME> (ship tree) and <NAME>_test (test tree) from one set of
# objects; they differ only in their export tables.
function(qrvn_dll)
  cmake_parse_arguments(A "" "NAME;DEF;TEST_EXTRA_DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${A_NAME}_obj OBJECT ${A_SOURCES})
  target_compile_options(${A_NAME}_obj PRIVATE ${QRVN_COMMON_FLAGS})
  target_include_directories(${A_NAME}_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${A_NAME}_obj PUBLIC ${A_LIBS})
  # The test variant exports everything the shipped one does, and more.
  set(A_TEST_DEF ${A_DEF})
  if(A_TEST_EXTRA_DEF)
    file(READ ${A_DEF} ship_exports)
    file(READ ${A_TEST_EXTRA_DEF} extra_exports)
    set(A_TEST_DEF ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_test.def)
    qrvn_write_if_changed(${A_TEST_DEF} "${ship_exports}\n${extra_exports}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_DEF} ${A_TEST_EXTRA_DEF})
  endif()
  foreach(variant ship test)
    if(variant STREQUAL ship)
      set(t ${A_NAME})
      set(def ${A_DEF})
      set(out ${QRVN_SHIP_DIR})
    else()
      set(t ${A_NAME}_test)
      set(def ${A_TEST_DEF})
      set(out ${QRVN_TEST_DIR})
    endif()
    add_library(${t} SHARED $<TARGET_OBJECTS:${A_NAME}_obj> ${def})
    set_target_properties(${t} PROPERTIES PREFIX "" OUTPUT_NAME ${A_NAME} SUFFIX ".DLL"
      RUNTIME_OUTPUT_DIRECTORY ${out}
      ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${variant})
    target_link_options(${t} PRIVATE -static)
    target_link_libraries(${t} PUBLIC ${A_LIBS})
    target_include_directories(${t} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  endforeach()
endfunction()

# qrvn_program(NAME <exe> SOURCES ... [LIBS ...] [TEST]) : a console program
# in both trees (TEST: only in the test tree, linked against test variants).
function(qrvn_program)
  cmake_parse_arguments(A "TEST" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_compile_options(${A_NAME} PRIVATE ${QRVN_COMMON_FLAGS})
  target_link_options(${A_NAME} PRIVATE -static)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  if(A_TEST)
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QRVN_TEST_DIR})
  else()
    qrvn_place_in_both(${A_NAME})
  endif()
endfunction()

# The ctest entry of a test program: its time limit, and the environment
# that tools/wine-run reads. The program counts as passed only when it
# reports that it ran to its end: a GoogleTest program through its XML
# report, another program with the last line that the optional fourth
# argument gives ("line:<text>"). ctest's own limit lies a minute past the
# program's, so that tools/wine-run always sees the program end, says how,
# and ends the program's wineserver and simulated server itself.
function(qrvn_test_properties name timeout simserver)
  set(sim 0)
  if(simserver)
    set(sim 1)
    set_tests_properties(${name} PROPERTIES LABELS simserver)
  endif()
  set(end_report gtest)
  if(ARGC GREATER 3)
    set(end_report "${ARGV3}")
  endif()
  math(EXPR ctest_timeout "${timeout} + 60")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ctest_timeout}
    ENVIRONMENT "QRVN_TEST_NAME=${name};QRVN_TEST_TIMEOUT=${timeout};SIMSERVER_EXE=${SIMSERVER_EXE};QRVN_SIMSERVER=${sim};QRVN_END_REPORT=${end_report}")
endfunction()

# qrvn_test(NAME <exe> SOURCES ... [LIBS ...] [TIMEOUT s] [SIMSERVER]) : a
# GoogleTest program in the test tree, run by ctest under Wine with a time
# limit. SIMSERVER: the simulated server runs for the test (tools/wine-run).
function(qrvn_test)
  cmake_parse_arguments(A "SIMSERVER" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_compile_options(${A_NAME} PRIVATE ${QRVN_COMMON_FLAGS})
  target_link_options(${A_NAME} PRIVATE -static)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} gtest gtest_main)
  target_include_directories(${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QRVN_TEST_DIR})
  add_test(NAME ${A_NAME} COMMAND ${A_NAME})
  qrvn_test_properties(${A_NAME} ${A_TIMEOUT} "${A_SIMSERVER}")
endfunction()

# qrvn_ui_test(NAME <exe> SOURCES ... [LIBS ...] [TIMEOUT s] [SIMSERVER] [MCI] [HEAP_CHECKS]
#              [SCREENSHOTS [DESKTOP <width>x<height>]]) : a test of windows
# with the UI harness (tests/support/ui), whose main program makes the help
# catcher first. Without SCREENSHOTS it runs under Wine's null graphics
# driver, with no display; with it under a private Xvfb with Wine's virtual
# desktop of the given size (default 1024x768), keeping its pictures in
# logs/screens/<test>/ (tests/support/ui/ui-run). MCI: the test plays sound
# through the system's MCI, with ALSA's null device as the default (label
# "mci"). HEAP_CHECKS: the program runs with Wine's heap checks on
# (WINEDEBUG=warn+heap), and any complaint of the heap fails it.
function(qrvn_ui_test)
  cmake_parse_arguments(A "SIMSERVER;SCREENSHOTS;MCI;HEAP_CHECKS" "NAME;TIMEOUT;DESKTOP" "SOURCES;LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(NOT A_DESKTOP)
    set(A_DESKTOP 1024x768)
  endif()
  set(mode null)
  if(A_SCREENSHOTS)
    set(mode screen)
  endif()
  add_executable(${A_NAME} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/ui/ui_main.cpp)
  target_compile_options(${A_NAME} PRIVATE ${QRVN_COMMON_FLAGS})
  target_link_options(${A_NAME} PRIVATE -static)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} qrvn_ui_harness gtest)
  target_include_directories(${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QRVN_TEST_DIR})
  add_test(NAME ${A_NAME}
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/ui/ui-run ${mode} ${A_DESKTOP} $<TARGET_FILE:${A_NAME}>)
  qrvn_test_properties(${A_NAME} ${A_TIMEOUT} "${A_SIMSERVER}")
  if(A_MCI)
    set_property(TEST ${A_NAME} APPEND PROPERTY LABELS mci)
    set_property(TEST ${A_NAME} APPEND PROPERTY ENVIRONMENT QRVN_UI_MCI=1)
  endif()
  if(A_HEAP_CHECKS)
    set_property(TEST ${A_NAME} APPEND PROPERTY ENVIRONMENT WINEDEBUG=warn+heap)
    set_property(TEST ${A_NAME} PROPERTY FAIL_REGULAR_EXPRESSION "err:heap;warn:heap")
  endif()
endfunction()

# qrvn_resource_object(OUT <variable> RC <script> [INCLUDES <dirs>]
#                      [DEPENDS <files the script includes>]): compiles the
# script with windres, the cross compiler as its preprocessor (windres
# would look for an unsuffixed cross gcc); <variable> names the object,
# which a library takes as a source.
function(qrvn_resource_object)
  cmake_parse_arguments(A "" "OUT;RC" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(rc ${A_RC} ABSOLUTE)
  get_filename_component(stem ${A_RC} NAME_WE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${stem}.res.obj)
  set(include_args)
  foreach(dir ${A_INCLUDES})
    list(APPEND include_args --include-dir=${dir})
  endforeach()
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} --preprocessor=${CMAKE_C_COMPILER} --preprocessor-arg=-E
      --preprocessor-arg=-xc-header --preprocessor-arg=-DRC_INVOKED ${include_args}
      -O coff -i ${rc} -o ${object}
    DEPENDS ${rc} ${A_DEPENDS} VERBATIM)
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  set(${A_OUT} ${object} PARENT_SCOPE)
endfunction()

# qrvn_resource_dll(NAME <file name> RC <script> [INCLUDES <dirs>]
#                   [DEPENDS <files the script includes>]): a library of
# resources only, in both trees, linked without run time and without entry
# point.
function(qrvn_resource_dll)
  cmake_parse_arguments(A "" "NAME;RC" "INCLUDES;DEPENDS" ${ARGN})
  qrvn_resource_object(OUT object RC ${A_RC} INCLUDES ${A_INCLUDES} DEPENDS ${A_DEPENDS})
  add_library(${A_NAME} SHARED ${object})
  set_target_properties(${A_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${A_NAME} SUFFIX ".DLL" LINKER_LANGUAGE C)
  target_link_options(${A_NAME} PRIVATE -nostdlib -Wl,-e,0)
  qrvn_place_in_both(${A_NAME})
endfunction()

# qrvn_double_dll(NAME <target> FILE <file name> REAL_DEF <def of the real
#                 library> CALLS <export names> EXTRA_DEF <defs...>
#                 SOURCES ... [LIBS ...])
# A test double of a library: the real library's file name, the names and
# ordinals of the real library's .def for the calls it plays, and exports of
# its own from EXTRA_DEF. It is built outside the SHARED folders, so that it
# never stands beside the real library; qrvn_test_folder places it.
function(qrvn_double_dll)
  cmake_parse_arguments(A "" "NAME;FILE;REAL_DEF" "CALLS;EXTRA_DEF;SOURCES;LIBS" ${ARGN})
  file(STRINGS ${A_REAL_DEF} real_lines)
  set(def "LIBRARY ${A_FILE}.DLL\nEXPORTS\n")
  foreach(call ${A_CALLS})
    set(found "")
    foreach(line ${real_lines})
      if(line MATCHES "^[ \t]*${call}[ \t]+@[0-9]+")
        set(found "${line}")
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${A_REAL_DEF} exports no ${call}")
    endif()
    string(APPEND def "${found}\n")
  endforeach()
  foreach(extra ${A_EXTRA_DEF})
    file(READ ${extra} extra_exports)
    string(APPEND def "${extra_exports}")
  endforeach()
  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}.def)
  qrvn_write_if_changed(${def_file} "${def}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_REAL_DEF} ${A_EXTRA_DEF})
  add_library(${A_NAME} SHARED ${A_SOURCES} ${def_file})
  set_target_properties(${A_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${A_FILE} SUFFIX ".DLL"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}/lib)
  target_compile_options(${A_NAME} PRIVATE ${QRVN_COMMON_FLAGS})
  target_link_options(${A_NAME} PRIVATE -static)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
endfunction()

# qrvn_test_folder(NAME <folder> TARGETS ...): the folder SHARED\<folder> of
# the test tree, holding copies of the targets' files: a library under test
# with the doubles it is to load (tests load it from there with
# LOAD_WITH_ALTERED_SEARCH_PATH). Tests that use the folder depend on the
# target <folder>.
function(qrvn_test_folder)
  cmake_parse_arguments(A "" "NAME" "TARGETS" ${ARGN})
  set(dir ${QRVN_TEST_DIR}/${A_NAME})
  set(files)
  foreach(t ${A_TARGETS})
    list(APPEND files $<TARGET_FILE:${t}>)
  endforeach()
  add_custom_target(${A_NAME} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${dir}/
    DEPENDS ${A_TARGETS} VERBATIM)
endfunction()
