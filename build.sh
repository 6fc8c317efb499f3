#!/usr/bin/env bash
# The project's two commands:
#   ./build.sh demo   install what is missing, build, and run the demonstration (artefacts in out/)
#   ./build.sh test   install what is missing, build with ASan and UBSan, and run every test
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing_packages() {
  local wanted missing=()
  mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' tools/debian-packages.txt | grep -v '^$')
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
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
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --preset asan -j "$JOBS" ${TK_CTEST_ARGS:-}
    ;;
  *)
    echo "usage: ./build.sh demo | test" >&2
    exit 2
    ;;
esac
