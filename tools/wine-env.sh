# Sourced by the scripts that run Wine for the tier of Windows tests: a Wine that never waits for
# a display or a prompt. $1 is the prefix (a folder of the build tree).
export WINEPREFIX=$1
export WINEDEBUG=-all
# No installer of Mono (.NET) or Gecko (HTML) is offered when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No window can open: Wine's graphics driver finds no display and draws nothing on a screen.
unset DISPLAY WAYLAND_DISPLAY
