#!/usr/bin/env bash
# Checks that the 32-bit Nullet.TKX is a 32-bit x86 shared object exporting only its entry point,
# then runs the 32-bit harness under qemu-i386. Exits 77 (skipped) where qemu-user is missing.
set -euo pipefail
harness=$1
module=$2
description=$(file -L "$module")
case "$description" in
  *"ELF 32-bit LSB shared object, Intel 80386"*) ;;
  *) echo "not a 32-bit x86 shared object: $description"; exit 1 ;;
esac
exports=$(nm -D --defined-only "$module" | awk '$2 == "T" { print $3 }')
if [ "$exports" != "TeskPackex" ]; then
  echo "unexpected exports: $exports"; exit 1
fi
if ! command -v qemu-i386 >/dev/null 2>&1; then
  echo "SKIPPED: qemu-i386 (Debian qemu-user) is not installed, the 32-bit harness cannot run"
  exit 77
fi
exec qemu-i386 -L / "$harness" "$module"
