#!/bin/sh
# Runs one Qt Test program and hands its status to CTest. Qt Test ends with the number of failed functions,
# so a run that skipped a function and failed none ends with 0, which CTest would report as passed. Here such
# a run ends with 77 instead, which CTest reports as skipped (SKIP_RETURN_CODE); a failure stays a failure.
#
# Usage: run_qt_test.sh PROGRAM [ARGUMENTS...]
set -u
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
status=0
"$@" >"$log" 2>&1 || status=$?
cat "$log"
case $status in
0) grep -q '^SKIP   : ' "$log" && exit 77 ;;
# 77 failed functions must not read as a skip.
77) exit 1 ;;
esac
exit "$status"
