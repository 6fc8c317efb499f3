#!/usr/bin/env bash
# Makes the private Wine prefix of the tier of Windows tests, when it is missing, gives it the
# settings of wine-prefix.reg (the null graphics driver, font replacements) when it lacks them,
# and waits until Wine has finished with it. Usage: wine-prefix.sh <wine64> <prefix>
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
# The driver is chosen when the wine server starts: the next program starts a new one (-w above
# and below waits for the running one to end, after it has written the registry to the prefix).
configured() {
  grep -q '^"Graphics"="null"' "$prefix/user.reg" && grep -q '^"Tahoma"="DejaVu Sans"' "$prefix/user.reg"
}
if ! configured; then
  "$wine" regedit /S "Z:$(cd "$(dirname "$0")" && pwd)/wine-prefix.reg" </dev/null
  "$wineserver" -w
  if ! configured; then
    echo "wine-prefix.sh: the settings of wine-prefix.reg did not reach $prefix" >&2
    exit 1
  fi
fi
