#!/usr/bin/env bash
# The project's two commands:
#   ./build.sh demo   install what is missing, build, and run the demonstration (artefacts in out/)
#   ./build.sh test   install what is missing, build with ASan and UBSan, and run every test
# and the Windows modules:
#   ./build.sh windows  install what is missing, build the Windows x64 modules and the x86 Nullet
#                       with mingw-w64, check what each exports and imports, and run the tier of
#                       tests that load the x64 modules under Wine
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

as_root() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# install_missing_packages [list]: the packages of the list (tools/debian-packages.txt unless
# named) that are not installed yet.
install_missing_packages() {
  local list=${1:-tools/debian-packages.txt} wanted missing=()
  mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Source entries for the machine's own Debian entries, when apt knows no source package yet:
# each entry of the Debian archive is repeated with the type deb-src.
add_debian_source_entries() {
  apt-cache showsrc tinyxml 2>/dev/null | grep -q '^Package: tinyxml' && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/tk-debian-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^deb([[:space:]])/deb-src\1/' |
      as_root tee /etc/apt/sources.list.d/tk-debian-src.list >/dev/null
  else
    echo "build.sh: no Debian entry in /etc/apt to derive a source entry from" >&2
    exit 1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# TinyXML for the Windows build, compiled with the modules from Debian's source package, which
# apt-get source fetches and unpacks (with Debian's patches) into build/sources/tinyxml.
fetch_tinyxml_source() {
  local sources="$ROOT/build/sources"
  [ -f "$sources/tinyxml/tinyxml.h" ] && return 0
  add_debian_source_entries
  rm -rf "$sources/download"
  mkdir -p "$sources/download"
  (cd "$sources/download" && apt-get source -q tinyxml </dev/null)
  local unpacked
  unpacked=$(find "$sources/download" -mindepth 1 -maxdepth 1 -type d -name 'tinyxml-*' | head -n 1)
  [ -n "$unpacked" ] || { echo "build.sh: apt-get source tinyxml unpacked nothing" >&2; exit 1; }
  rm -rf "$sources/tinyxml"
  mv "$unpacked" "$sources/tinyxml"
  rm -rf "$sources/download"
}

configure_and_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
}

case "${1:-}" in
  demo)
    install_missing_packages
    configure_and_build default
    mkdir -p "$ROOT/out"
    export FONTCONFIG_FILE="$ROOT/tools/fonts/fonts.conf"
    shopt -s nullglob
    demos=("$ROOT"/build/default/demos/*)
    if [ ${#demos[@]} -eq 0 ]; then
      echo "build.sh: no demonstration steps are built yet"
    fi
    for demo in "${demos[@]}"; do
      [ -x "$demo" ] || continue
      echo "== $(basename "$demo")"
      "$demo" "$ROOT/out"
    done
    echo "Artefacts are in $ROOT/out"
    ;;
  test)
    install_missing_packages
    configure_and_build asan
    # Many tests load and unload plug-in modules: without the interception of __tls_get_addr,
    # LeakSanitizer does not scan an unloaded module's stale dynamic-TLS range at exit, which can
    # crash its tracer (fuzz/README.md says more); a leak is still reported, never hidden.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --preset asan -j "$JOBS" ${TK_CTEST_ARGS:-}
    ;;
  windows)
    install_missing_packages tools/debian-packages-windows.txt
    fetch_tinyxml_source
    configure_and_build windows
    configure_and_build windows-x86
    /usr/bin/python3 tools/check_windows_modules.py build/windows/bundles build/windows-x86/bundles
    ctest --preset windows -j "$JOBS"
    # The month demonstration through the Windows module, under the tier's Wine and prefix
    # (tools/check_artefacts.py --windows compares it with the Linux demo's month).
    mkdir -p "$ROOT/out/windows"
    wine64=$(sed -n 's/^TK_WINE64:FILEPATH=//p' build/windows/CMakeCache.txt)
    WINEPATH="Z:$ROOT/build/windows/quimbal" tools/wine-gtest.sh "$wine64" "$ROOT/build/windows/wine-prefix" \
      build/windows/demos/demo_calendar_month_windows.exe "Z:$ROOT/out/windows"
    ;;
  *)
    echo "usage: ./build.sh demo | test | windows" >&2
    exit 2
    ;;
esac
