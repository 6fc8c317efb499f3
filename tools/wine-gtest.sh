#!/usr/bin/env bash
# Runs a Windows program under Wine: CMake's CMAKE_CROSSCOMPILING_EMULATOR of the tier of
# Windows tests, and the Windows month demo of ./build.sh windows.
# Usage: wine-gtest.sh <wine64> <prefix> <program.exe> [arguments]
# With --gtest_output=xml:<file> among the arguments the test passes only when that report,
# written by this run, says that cases ran and none failed: a Wine that fails to start, or a
# program that dies before GoogleTest has finished, can exit with 0 and leave no report.
set -uo pipefail
wine=$1
prefix=$2
shift 2
here=$(dirname "$0")
source "$here/wine-env.sh" "$prefix"
# The report's Linux path reaches the program as a path of Wine's drive Z: (the machine's root):
# GoogleTest would take a path without a drive as relative to its working folder.
report=
arguments=()
for argument in "$@"; do
  case $argument in
    --gtest_output=xml:/*)
      report=${argument#--gtest_output=xml:}
      argument="--gtest_output=xml:Z:$report"
      ;;
  esac
  arguments+=("$argument")
done
if [ -n "$report" ]; then
  rm -f "$report"
  mkdir -p "$(dirname "$report")"
fi
"$wine" "${arguments[@]}" </dev/null
status=$?
[ -n "$report" ] || exit $status
/usr/bin/python3 "$here/check_gtest_report.py" "$report" || exit 1
if [ $status -ne 0 ]; then
  echo "wine-gtest.sh: the program exited with $status after a report without failures" >&2
  exit $status
fi
