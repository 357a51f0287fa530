#!/bin/sh
# runner_checks.sh crash <ui-run> <program> | early-exit <program> |
#                  alone <lingering program> <program>
# Runs a program of the runner's checks through tools/wine-run and passes
# only when the runner judged it as the check expects:
# - crash: the program crashes in the null-display prefix of ui-run; the
#   runner reports it as failed at once, not as stopped after its time limit
#   (the crash may end it with any exit code, 0 among them);
# - early-exit: the program exits with 0 before its tests; the runner
#   reports it as failed, for want of its report;
# - alone: a process of an earlier run still lives in the prefix's
#   wineserver when the program is started; the program, which fails when
#   it sees that process, passes.
check=$1; shift
root=$(cd "$(dirname "$0")/../../.." && pwd)
said=$(mktemp) lingered=$(mktemp)
trap 'rm -f "$said" "$lingered"' EXIT
fail() { echo "runner check $check: $*" >&2; exit 1; }
# runs <command...>: runs it with its standard error kept in $said as well;
# its exit code goes to rc.
runs() { "$@" 2>"$said"; rc=$?; cat "$said" >&2; }
case "$check" in
crash)
  runs sh "$1" null 1024x768 "$2"
  [ $rc != 0 ] || fail "the runner passed a program that crashed"
  ! grep -q "^wine-run: runner_proof_crash was stopped after its time limit" "$said" ||
    fail "the crash held the program until its time limit"
  grep -q "^wine-run: runner_proof_crash \(ended with code\|exited with 0 but\)" "$said" ||
    fail "the runner did not say why it failed the program"
  ;;
early-exit)
  runs "$root/tools/wine-run" "$1"
  [ $rc != 0 ] || fail "the runner passed a program that exited before its tests"
  grep -q "^wine-run: runner_proof_early_exit exited with 0 but did not report that it ran to its end" "$said" ||
    fail "the runner did not say why it failed the program"
  ;;
alone)
  # The lingering program joins the prefix's wineserver as a run that was
  # stopped from outside leaves it: nobody ends it afterwards.
  QRVN_KEEP_SERVER=1 QRVN_END_REPORT= QRVN_TEST_NAME="${QRVN_TEST_NAME}_linger" \
    "$root/tools/wine-run" "$1" 300 >"$lingered" 2>&1 &
  linger=$!
  tries=0
  while ! grep -q lingering "$lingered" && [ $tries -lt 300 ] && kill -0 $linger 2>/dev/null; do
    sleep 0.1; tries=$((tries + 1))
  done
  grep -q lingering "$lingered" || { cat "$lingered" >&2; fail "the lingering program did not start"; }
  runs "$root/tools/wine-run" "$2"
  wait $linger
  [ $rc = 0 ] || fail "the program met a process of the earlier run"
  ;;
*) fail "no such check" ;;
esac
echo "runner check $check: passed"
