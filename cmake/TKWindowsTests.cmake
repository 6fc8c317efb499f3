# The second tier of tests: test programs built for Windows with the modules and run under Wine
# (wine64, headless, with a private prefix in the build tree), so that the Windows modules meet
# the real Win32 and run-time. tk_add_test builds a program here only when it names WINDOWS; each
# such program is one CTest test, run once in one Wine process, and it passes only when
# GoogleTest's own XML report says every case ran and none failed (tools/wine-gtest.sh): a Wine
# that fails to start can still exit with 0.
#
# The programs are built in the windows preset's release configuration, without debug
# information, and at -O1 (they are run once; the modules under test keep their release
# options). GoogleTest is compiled from Debian's sources (package googletest).

option(TK_WINDOWS_TESTS "Build the tier of tests run under Wine with the Windows modules" ON)
if(NOT TK_WINDOWS_TESTS)
  return()
endif()

enable_testing()

# tk_windows_test_build(<target>...): the tier's options for a test program or its libraries.
function(tk_windows_test_build)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O1 -g0)
  endforeach()
endfunction()

set(TK_GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${TK_GOOGLETEST_SOURCE_DIR}/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest's sources are not in '${TK_GOOGLETEST_SOURCE_DIR}': "
                      "./build.sh windows installs the package googletest")
endif()
add_library(tk_gtest STATIC ${TK_GOOGLETEST_SOURCE_DIR}/src/gtest-all.cc)
target_include_directories(tk_gtest SYSTEM PUBLIC ${TK_GOOGLETEST_SOURCE_DIR}/include)
target_include_directories(tk_gtest PRIVATE ${TK_GOOGLETEST_SOURCE_DIR})
add_library(tk_gtest_main STATIC ${TK_GOOGLETEST_SOURCE_DIR}/src/gtest_main.cc)
target_link_libraries(tk_gtest_main PUBLIC tk_gtest)
foreach(target tk_gtest tk_gtest_main)
  target_compile_options(${target} PRIVATE -w)  # its warnings are not ours
  tk_windows_test_build(${target})
endforeach()
add_library(GTest::gtest ALIAS tk_gtest)
add_library(GTest::gtest_main ALIAS tk_gtest_main)

find_program(TK_WINE64 wine64 PATHS /usr/lib/wine
             DOC "Wine's 64-bit loader (Debian package wine64)")
if(NOT TK_WINE64)
  message(FATAL_ERROR "wine64 is missing: ./build.sh windows installs it (or configure with "
                      "-DTK_WINDOWS_TESTS=OFF to build the modules alone)")
endif()

# The prefix lives in the build tree; the fixture's first test makes it when it is missing.
set(TK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_SOURCE_DIR}/tools/wine-gtest.sh ${TK_WINE64} ${TK_WINE_PREFIX})
add_test(NAME windows.wine_prefix
         COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix.sh ${TK_WINE64} ${TK_WINE_PREFIX})
set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS windows)

# Where the programs leave their reports, and the folders Wine searches for the DLLs a program
# imports (our Quimbal.dll).
set(TK_WINDOWS_TEST_REPORTS ${CMAKE_BINARY_DIR}/test-reports)
set(TK_WINDOWS_DLL_PATH "Z:${CMAKE_BINARY_DIR}/quimbal")

# tk_add_windows_test(<name>): registers a test program built by tk_add_test with WINDOWS.
function(tk_add_windows_test name)
  tk_windows_test_build(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}
           COMMAND ${name} --gtest_output=xml:${TK_WINDOWS_TEST_REPORTS}/${name}.xml)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    LABELS windows
    ENVIRONMENT "WINEPATH=${TK_WINDOWS_DLL_PATH}")
endfunction()
