# Shared build helpers: the folders of the build, plug-in bundles, demos, tests, benchmarks and
# fuzz targets.

set(TK_BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundles)
set(TK_DEMO_DIR ${CMAKE_BINARY_DIR}/demos)
set(TK_FUZZ_STANDALONE_DRIVER ${CMAKE_SOURCE_DIR}/fuzz/standalone_driver.cpp)

include(TKFuzz)

# tk_add_subdirectories(<folder>... [LINUX_ONLY <folder>...] [WINDOWS_ONLY <folder>...])
# Adds the folders in the order given (their dependency order). A listed folder that is missing
# stops the configure step, and so does a folder beside them with a CMakeLists.txt that the list
# leaves out: a misspelt or forgotten folder never drops out of the build unnoticed. Folders also
# named after LINUX_ONLY (the stand-ins, the host simulator, tests) are left out of a Windows
# build, and those named after WINDOWS_ONLY out of a Linux build.
function(tk_add_subdirectories)
  cmake_parse_arguments(ARG "" "" "LINUX_ONLY;WINDOWS_ONLY" ${ARGN})
  foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(TK_WINDOWS AND folder IN_LIST ARG_LINUX_ONLY)
      continue()
    endif()
    if(NOT TK_WINDOWS AND folder IN_LIST ARG_WINDOWS_ONLY)
      continue()
    endif()
    add_subdirectory(${folder})
  endforeach()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt AND NOT child IN_LIST ARG_UNPARSED_ARGUMENTS)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${child} has a CMakeLists.txt but "
                          "${CMAKE_CURRENT_LIST_FILE} does not list it")
    endif()
  endforeach()
endfunction()

# tk_add_plugin(<Name> SOURCES ... [EXPORTS <function>...])
# A plug-in module named after its deliverable with the extension .TKX that exports only its entry
# point, placed in the folder of its platform inside bundles/<Name>.bundle/Contents/ with
# Contents/Resources/ beside it: Linux64/ here, Windows64/ for Windows x64 and Windows/ for x86.
# EXPORTS names the exported functions of a module whose exports are others than TeskPackex.
#   Linux: hidden visibility and a version script (without EXPORTS the shared map, which also
#          admits the older interface's TeskPack), since hidden visibility alone still exports the
#          standard library's template code that a module instantiates.
#   Windows: a .def file written from the names. Visibility attributes export nothing there, and
#          without a .def file the linker would export every global of the module.
function(tk_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXPORTS" ${ARGN})
  set(contents ${TK_BUNDLE_DIR}/${name}.bundle/Contents)
  file(MAKE_DIRECTORY ${contents}/Resources)
  if(TK_WINDOWS)
    if(NOT ARG_EXPORTS)
      set(ARG_EXPORTS TeskPackex)
    endif()
    list(JOIN ARG_EXPORTS "\n  " exports)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY \"${name}.TKX\"\nEXPORTS\n  ${exports}\n")
    add_library(${name} MODULE ${ARG_SOURCES} ${def})
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(platform_folder Windows64)
    else()
      set(platform_folder Windows)
    endif()
  else()
    if(ARG_EXPORTS)
      list(JOIN ARG_EXPORTS "; " exports)
      set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
      file(CONFIGURE OUTPUT ${map}
           CONTENT "/* The module exports exactly these. */\n{\n  global: ${exports};\n  local: *;\n};\n")
    else()
      set(map ${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
    endif()
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
    # clang links the sanitizer and coverage run-times into executables only: a module built with
    # them takes them from the program that loads it, so their symbols stay undefined at link time.
    if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (TK_SANITIZE OR TK_FUZZ)))
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    set(platform_folder Linux64)
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".TKX"
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${contents}/${platform_folder})
endfunction()

# tk_plugin_bundle_dir(<Name> <out-var>): the bundle folder of a plug-in.
function(tk_plugin_bundle_dir name out)
  set(${out} ${TK_BUNDLE_DIR}/${name}.bundle PARENT_SCOPE)
endfunction()

# tk_add_test(<name> SOURCES ... [LINUX_SOURCES ...] LIBS ... [LABELS ...] [WINDOWS])
# One GoogleTest executable; each TEST becomes a CTest case named "<name>.<Suite>.<Test>", so that
# `ctest -R <name>` selects one program's cases. Independent readers and oracles
# written in Python are run by the tests themselves, through Debian's /usr/bin/python3 (where the
# Debian Python modules load), and their answers compared there.
# WINDOWS: the program is also built in a Windows build, where it joins the tier of tests run
# under Wine (cmake/TKWindowsTests.cmake) as one CTest test named <name>; LINUX_SOURCES are left
# out of it (cases that need the stand-ins' recorders, the simulated desktop or a Linux tool).
# A Windows build builds no other test program.
function(tk_add_test name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LINUX_SOURCES;LIBS;LABELS" ${ARGN})
  if(TK_WINDOWS)
    if(NOT ARG_WINDOWS OR NOT TK_WINDOWS_TESTS)
      return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES} ${ARG_LINUX_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TK_WINDOWS)
    tk_add_windows_test(${name})
    return()
  endif()
  set(props ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tools/fonts/fonts.conf")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(TK_SANITIZE)
    # Programs that load and unload plug-in modules leave ASan's record of each thread's dynamic
    # TLS stale; LeakSanitizer's tracer then scans the stale range at exit and crashes (a red test
    # that depends only on where the linker put things). Without the interception those blocks are
    # no roots of their own: fewer roots can only report more, never hide a leak. Prepended, so
    # that options a caller sets in ASAN_OPTIONS still win.
    list(APPEND props ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_prepend:intercept_tls_get_addr=0:")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# tk_add_demo(<name> SOURCES ... LIBS ...)
# A demonstration step; ./build.sh demo runs every demo in name order with the out/ folder.
function(tk_add_demo name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    TK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TK_DEMO_DIR})
endfunction()

# tk_add_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program, built in CI, run by hand.
function(tk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    TK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tk_add_fuzz(<name> SOURCES ... LIBS ... [RUNS n] [MAX_LEN bytes])
# A fuzz target defining LLVMFuzzerTestOneInput. With clang it is a libFuzzer binary; with
# any compiler it is also linked to a standalone driver that CTest runs for a fixed number
# of seeded random inputs plus the files of fuzz/corpus/<name>/, so CI exercises it.
# MAX_LEN (default 4096) is the longest input libFuzzer makes in a campaign
# (tools/fuzz-campaign.sh); the libFuzzer build is only coverage-guided beyond the harness with
# TK_FUZZ (the fuzz preset).
function(tk_add_fuzz name)
  cmake_parse_arguments(ARG "" "RUNS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} ${TK_FUZZ_STANDALONE_DRIVER})
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME fuzz.${name}
    COMMAND ${name}_replay --runs=${ARG_RUNS} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    tk_write_fuzz_flags(${name} ${ARG_MAX_LEN})
  endif()
endfunction()
