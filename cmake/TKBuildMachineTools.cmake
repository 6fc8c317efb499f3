# The calendar's Resources in a Windows build: the pictures and zoneinfo.ics.gz are written by
# tools that run on the build machine, so the Windows build builds them for it as a project of
# its own (tools/native) in build/windows/build-machine-tools, with the machine's compiler and the
# Linux stand-ins' libraries that ./build.sh installs. The targets vintrel_resources and zoneinfo
# and the variable TK_ZONEINFO_OUTPUT are those of a Linux build.
include(ExternalProject)

set(TK_ZONEINFO_OUTPUT ${TK_BUNDLE_DIR}/Vintrel.bundle/Contents/Resources/zoneinfo.ics.gz
    CACHE INTERNAL "Where the build writes zoneinfo.ics.gz")
ExternalProject_Add(tk_build_machine_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/native
  BINARY_DIR ${CMAKE_BINARY_DIR}/build-machine-tools
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTK_BUNDLE_DIR=${TK_BUNDLE_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target vintrel_resources zoneinfo
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${TK_ZONEINFO_OUTPUT}
  INSTALL_COMMAND "")
add_custom_target(vintrel_resources DEPENDS tk_build_machine_tools)
add_custom_target(zoneinfo DEPENDS tk_build_machine_tools)
