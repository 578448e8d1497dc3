#!/bin/sh
# The way skips are reported: run_qt_test.sh turns a Qt test run that skipped something into CTest's skip
# status and never hides a failure behind it; .ci/check-skips fails on a skip its list does not expect.
#
# Usage: test_skip_reporting.sh SOURCE_DIR
set -u
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect STATUS DESCRIPTION COMMAND...: the command must end with STATUS.
expect() {
    want=$1
    what=$2
    shift 2
    got=0
    "$@" >"$scratch/out" 2>&1 || got=$?
    if [ "$got" -ne "$want" ]; then
        printf 'FAIL: %s: status %s, expected %s\n' "$what" "$got" "$want"
        sed 's/^/    /' "$scratch/out"
        failures=$((failures + 1))
    fi
}

qt() { sh "$src/tests/run_qt_test.sh" sh -c "$1"; }
expect 0 "a run without skips" qt 'echo "PASS   : T::f()"; exit 0'
expect 77 "a run that skipped a function" qt 'echo "PASS   : T::f()"; echo "SKIP   : T::g() no tool"; exit 0'
expect 2 "a failing run that also skipped" qt 'echo "SKIP   : T::g() no tool"; echo "FAIL!  : T::h()"; exit 2'
expect 1 "a run with 77 failed functions" qt 'exit 77'
expect 0 "a skip word inside a message" qt 'echo "QDEBUG : T::f() SKIP   : not a skip line"; exit 0'

# A CTest report with one test skipped (its output escaped as CTest writes it) and one passed.
mkdir -p "$scratch/build"
cat >"$scratch/build/ctest-results.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="x" tests="2" failures="0" skipped="1">
	<testcase name="test_reader" classname="test_reader" time="0.1" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>PASS   : TestReader::a()
SKIP   : TestReader::valid(&quot;guia &amp; mais&quot;) tool &lt;missing&gt;
</system-out>
	</testcase>
	<testcase name="test_other" classname="test_other" time="0.1" status="run">
		<system-out>SKIP   : TestOther::hidden() never counted: the test passed
</system-out>
	</testcase>
</testsuite>
XML
check() { sh "$src/.ci/check-skips" "$scratch/build" "$scratch/allowed"; }
printf '# nothing expected\n' >"$scratch/allowed"
expect 1 "a skip not on the list" check
printf '# the reader\ntest_reader: TestReader::valid("guia & mais")\n' >"$scratch/allowed"
expect 0 "a skip on the list" check
printf 'test_reader: TestReader::other()\n' >"$scratch/allowed"
expect 1 "a skip of another function of the same test" check
sed -i 's/^SKIP   : TestReader.*$//' "$scratch/build/ctest-results.xml"
printf 'test_reader: TestReader::valid\n' >"$scratch/allowed"
expect 1 "a skipped test that printed no reason" check
rm "$scratch/build/ctest-results.xml"
expect 1 "no report" check

[ "$failures" -eq 0 ] || exit 1
echo "skip reporting checks passed"
