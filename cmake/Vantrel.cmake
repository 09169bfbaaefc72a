# Shared build settings and helpers for every target of the project.

add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE
    -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-align
    -Wimplicit-fallthrough -Wformat=2
    # gcc 12 reports false positives inside std::optional and Qt containers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    $<$<BOOL:${VANTREL_WERROR}>:-Werror>
    # Line tables only: backtraces and gdb keep file and line, and the objects compile a good part
    # quicker and link smaller than with full debug information. A Debug build has it all.
    $<$<CONFIG:RelWithDebInfo>:-g1>)
# How long one test binary may run before it counts as hung (the sanitizer builds raise it), and
# which test binaries are built and run (a build that checks only some of them).
set(VANTREL_TEST_TIMEOUT 600 CACHE STRING "Seconds one test binary may run")
set(VANTREL_TESTS_MATCHING "" CACHE STRING "Regular expression: only the tests whose names match are built")
# Every program and library carries a version record (read by the file versions dialog).
configure_file(${CMAKE_SOURCE_DIR}/cmake/versioninfo.cpp.in ${CMAKE_BINARY_DIR}/vantrel_versioninfo.cpp @ONLY)
target_sources(vantrel_warnings INTERFACE ${CMAKE_BINARY_DIR}/vantrel_versioninfo.cpp)
target_compile_definitions(vantrel_warnings INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Qt's moc step does not notice on its own when a target gains a source file in an existing build
# folder (its stamp follows only the files it scanned before). When the target's list of sources
# changed since the last configure, its stamp is removed so that moc runs again.
function(vantrel_autogen_follows_sources name)
  get_target_property(_sources ${name} SOURCES)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL "${_sources}")
    file(WRITE ${_list} "${_sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# Unity builds: a library, plug-in or test compiles its sources in batches of several files each,
# so that the Qt, GoogleTest and kit headers are parsed, and their templates and inline functions
# compiled, once per batch instead of once per file. cmake/unitygroups.py sorts a target's files
# into batches at configure time so that no file's own declarations (file-local names, types,
# using-directives, macros) can change what a neighbour's code means; before the target compiles,
# a check sees that the batches still fit the sources as they are now, and fails the build (the
# next one configures anew) where an edit made two files of a batch meet. Files listed in
# cmake/UnityAlone.cmake are compiled on their own.
option(VANTREL_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VANTREL_UNITY_BATCH 8 CACHE STRING "Most source files in one unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The interpreter itself rather than a version manager's launcher in front of it, which can take
# seconds to start on a busy machine, and the script runs once per target.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE VANTREL_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${VANTREL_PYTHON}")
  set(VANTREL_PYTHON ${Python3_EXECUTABLE})
endif()
function(vantrel_unity name)
  if(NOT VANTREL_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${name} SOURCES)
  set(_batched "")
  foreach(_source IN LISTS _sources)
    get_filename_component(_path ${_source} ABSOLUTE)
    file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_path})
    if(_path MATCHES "\\.(cpp|cc|cxx)$" AND NOT _relative MATCHES "^\\.\\./"
        AND NOT _relative IN_LIST VANTREL_UNITY_ALONE)
      list(APPEND _batched ${_path})
    endif()
  endforeach()
  set(_scan ${CMAKE_SOURCE_DIR}/cmake/unitygroups.py)
  set(_base ${CMAKE_BINARY_DIR}/unity/${name})
  string(REPLACE ";" "\n" _listing "${_batched}")
  file(CONFIGURE OUTPUT ${_base}.txt CONTENT "${_listing}\n")
  execute_process(COMMAND ${VANTREL_PYTHON} ${_scan} ${VANTREL_UNITY_BATCH} ${_base}.txt ${_base}.cmake
      RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "Sorting the sources of ${name} into unity batches failed")
  endif()
  # Files with no group, those on the list above among them, compile on their own.
  include(${_base}.cmake)
  set(_ordered "")
  foreach(_source IN LISTS _sources)
    get_filename_component(_path ${_source} ABSOLUTE)
    if(NOT _path IN_LIST _batched)
      list(APPEND _ordered ${_source})
    endif()
  endforeach()
  set_property(TARGET ${name} PROPERTY SOURCES ${_ordered} ${_vantrel_unity_order})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_base}.txt ${_scan})
  add_custom_command(OUTPUT ${_base}.checked
      COMMAND ${VANTREL_PYTHON} ${_scan} --check ${_base}.txt ${_base}.cmake
      COMMAND ${CMAKE_COMMAND} -E touch ${_base}.checked
      DEPENDS ${_batched} ${_scan} ${_base}.cmake
      COMMENT "Checking the unity batches of ${name}" VERBATIM)
  add_custom_target(${name}_unity_check DEPENDS ${_base}.checked)
  add_dependencies(${name} ${name}_unity_check)
  # gcc takes every file a batch includes for a header, and so warns on each test fixture in an
  # anonymous namespace as if it could leak into other files.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# vantrel_library(name STATIC|SHARED SOURCES ... LIBS ...)
function(vantrel_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  vantrel_autogen_follows_sources(${name})
  vantrel_unity(${name})
  target_link_libraries(${name} PRIVATE vantrel_warnings ${A_LIBS} PUBLIC ${A_PUBLIC_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# vantrel_plugin(name SOURCES ... LIBS ...): a chip plug-in, loaded by absolute path, no "lib" prefix.
# A plug-in exports only its start functions StartVNTS*: its own sources are built with hidden
# visibility, and the version script keeps everything else it holds, its family's static libraries
# among it, local to it. The kit and the shared cores it builds on are shared libraries, loaded
# once per process however many plug-ins are open.
function(vantrel_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  vantrel_autogen_follows_sources(${name})
  vantrel_unity(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/pluginexports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/pluginexports.map)
  target_link_libraries(${name} PRIVATE vantrel_warnings ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# vantrel_test(name SOURCES ... LIBS ... [WRAPPER program]): one GoogleTest binary, one ctest entry
# (run through WRAPPER when given). Tests run headless with their own settings, state and runtime
# folders.
function(vantrel_test name)
  cmake_parse_arguments(A "" "WRAPPER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  vantrel_autogen_follows_sources(${name})
  vantrel_unity(${name})
  target_link_libraries(${name} PRIVATE vantrel_warnings vantrel_testmain ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # A test's own sources are not optimised: optimising their many small one-off functions took
  # about a third of their compile time, while the time they run goes to the code under test,
  # which is built in its libraries with the build type's flags.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  if(NOT name MATCHES "${VANTREL_TESTS_MATCHING}")
    # Left out of this build: made only on demand, never run.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  # Labelled with its folder below tests/ ("boards", "gui", "plugins"), for ctest -L and -LE.
  file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _folder "${_folder}")
  add_test(NAME ${name} COMMAND ${A_WRAPPER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTREL_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
      TIMEOUT ${VANTREL_TEST_TIMEOUT} LABELS "${_folder}")
endfunction()

# vantrel_bench(name SOURCES ... LIBS ...): a Google Benchmark binary, never run as a test.
function(vantrel_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vantrel_warnings benchmark::benchmark ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# Libraries shared by the programs and the plug-ins are SHARED, so that each process has one
# copy of their state (message receivers, named locks, simulated boards).

# vantrel_collect_parts(VAR): includes every <subfolder>/sources.cmake of the current folder. Each
# appends its sources to VAR (list(APPEND VAR ${CMAKE_CURRENT_LIST_DIR}/x.cpp)), so that parts of
# one library can live in folders of their own.
macro(vantrel_collect_parts var)
  file(GLOB _vantrel_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/sources.cmake)
  list(SORT _vantrel_parts)
  foreach(_part IN LISTS _vantrel_parts)
    include(${_part})
  endforeach()
endmacro()
