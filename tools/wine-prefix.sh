#!/usr/bin/env bash
# Makes the private Wine prefix of the tier of Windows tests, when it is missing, and waits until
# Wine has finished with it. Usage: wine-prefix.sh <wine64> <prefix>
set -euo pipefail
wine=$1
prefix=$2
source "$(dirname "$0")/wine-env.sh" "$prefix"
wineserver="$(dirname "$wine")/wineserver"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$wine" wineboot --init </dev/null
fi
"$wineserver" -w
if [ ! -f "$prefix/system.reg" ]; then
  echo "wine-prefix.sh: Wine made no prefix in $prefix" >&2
  exit 1
fi
