# Coverage-guided fuzzing: with TK_FUZZ every library, module and program is compiled with
# -fsanitize=fuzzer-no-link, so libFuzzer sees the edges of the code under test and not only
# those of its harness. The harnesses themselves link libFuzzer (tk_add_fuzz). The instrumented
# code calls coverage hooks that the sanitizer run-time or libFuzzer answers, which is why the
# fuzz preset builds with TK_SANITIZE too.

option(TK_FUZZ "Instrument every library and module for coverage-guided fuzzing (clang only)" OFF)

if(TK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TK_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Options every libFuzzer run of a target takes (tools/fuzz-campaign.sh passes them), written
# beside the target as <name>.flags.
function(tk_write_fuzz_flags name max_len)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.flags "-max_len=${max_len}\n")
endfunction()

# Sanitizer options of the fuzz targets that load and unload a plug-in module for every input
# (fuzz/README.md says why): ASan stops intercepting __tls_get_addr.
set(TK_FUZZ_MODULE_ASAN_OPTIONS "intercept_tls_get_addr=0")

# tk_fuzz_loads_modules(<name>): for a target that includes fuzz/KeptModule.h. The target's
# default options (KeptModule.h, in the libFuzzer binary and in the replay) and its campaign's
# ASAN_OPTIONS (tools/fuzz-campaign.sh reads <name>.asan_options beside the target) both take
# TK_FUZZ_MODULE_ASAN_OPTIONS.
function(tk_fuzz_loads_modules name)
  foreach(target ${name} ${name}_replay)
    if(TARGET ${target})
      target_compile_definitions(${target} PRIVATE
        TK_FUZZ_MODULE_ASAN_OPTIONS="${TK_FUZZ_MODULE_ASAN_OPTIONS}")
    endif()
  endforeach()
  if(TARGET ${name})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.asan_options "${TK_FUZZ_MODULE_ASAN_OPTIONS}\n")
    # The empty input replayed by the libFuzzer binary, then LeakSanitizer's check at exit (the
    # replay's own driver never met the fault). ASAN_OPTIONS is the campaign's own part: the
    # target's default options must be enough, as for a finding replayed by hand.
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/empty-input "")
    add_test(NAME fuzz.${name}.empty_input COMMAND ${name} ${CMAKE_BINARY_DIR}/fuzz/empty-input
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_tests_properties(fuzz.${name}.empty_input PROPERTIES LABELS fuzz ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1;FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tools/fonts/fonts.conf")
  endif()
endfunction()
