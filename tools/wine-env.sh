# Sourced by the scripts that run Wine for the tier of Windows tests: a Wine that never waits for
# a display or a prompt. $1 is the prefix (a folder of the build tree).
export WINEPREFIX=$1
export WINEDEBUG=-all
# No installer of Mono (.NET) or Gecko (HTML) is offered when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No display: windows are those of the null graphics driver that the prefix names (wine-prefix.reg).
unset DISPLAY WAYLAND_DISPLAY
