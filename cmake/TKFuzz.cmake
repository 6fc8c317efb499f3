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
