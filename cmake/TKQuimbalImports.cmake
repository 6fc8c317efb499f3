# tk_quimbal_import_library(<target> <file.def> BY_NAME|BY_ORDINAL)
# An import library of the host's Quimbal.dll, made with dlltool from the run-time's .def file,
# whose entries read "<exported name> = <our function> [@ordinal]". The modules call our
# function names (qb_...); the import library turns each into an import of the DLL's export:
#   BY_NAME     by its exported name (the calendar's way);
#   BY_ORDINAL  by its ordinal, or by name where the entry has none (the extra-commands plug-in's).
# <target> is an interface library that links the import library.
function(tk_quimbal_import_library target def mode)
  file(STRINGS ${def} lines)
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z_0-9]*)[ \t]*=[ \t]*([A-Za-z_][A-Za-z_0-9]*)[ \t]*(@([0-9]+))?")
      set(exported ${CMAKE_MATCH_1})
      set(ours ${CMAKE_MATCH_2})
      set(ordinal ${CMAKE_MATCH_4})
      if(mode STREQUAL "BY_ORDINAL" AND ordinal)
        string(APPEND entries "  ${ours} @${ordinal} NONAME\n")
      else()
        string(APPEND entries "  ${ours} == ${exported}\n")
      endif()
    endif()
  endforeach()
  set(import_def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(CONFIGURE OUTPUT ${import_def} CONTENT "LIBRARY \"Quimbal.dll\"\nEXPORTS\n${entries}")
  set(import_lib ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a)
  add_custom_command(
    OUTPUT ${import_lib}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${import_def} --dllname Quimbal.dll
            --output-lib ${import_lib}
    DEPENDS ${import_def}
    COMMENT "Import library ${target} of Quimbal.dll"
    VERBATIM)
  add_custom_target(${target}_import_library DEPENDS ${import_lib})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${import_lib})
  add_dependencies(${target} ${target}_import_library)
endfunction()
