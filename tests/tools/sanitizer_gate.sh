#!/usr/bin/env bash
# The sanitizer step's gate against a stand-in ctest whose one test leaks while the leak
# checker's tracer fails on it: whatever the tracer does, the gate passes a test only once
# it passed with its leak check on.
set -u
gate="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/Testing/Temporary"

# The test: its own checks pass; then, with the leak check on, the tracer fails, or the
# check finds the leak, or (as "passes") finds none. With the check off it passes.
cat > "$work/bin/leaky_test" <<'TEST'
#!/usr/bin/env bash
echo "[  PASSED  ] 1 test."
case "${ASAN_OPTIONS:-}" in *detect_leaks=0*) exit 0 ;; esac
[ "$(cat "$STUB_STATE/tracer")" = passes ] && exit 0
if [ "$(cat "$STUB_STATE/tracer")" = fails ]; then echo "==1==LeakSanitizer has encountered a fatal error."
else echo "==1==ERROR: LeakSanitizer: detected memory leaks"; fi
exit 1
TEST
# ctest as the gate uses it: a run of every test, a rerun of the failed ones, a listing.
cat > "$work/bin/ctest" <<'CTEST'
#!/usr/bin/env bash
if [[ " $* " == *" --show-only=json-v1 "* ]]; then
  echo "{\"tests\": [{\"name\": \"leaky\", \"command\": [\"$STUB_BIN/leaky_test\"], \"properties\": []}]}"
  exit 0
fi
if [[ " $* " == *" --rerun-failed "* ]]; then
  echo rerun >> "$STUB_STATE/runs"
  [ -n "$RERUN_TRACER" ] && echo "$RERUN_TRACER" > "$STUB_STATE/tracer"
else
  echo run >> "$STUB_STATE/runs"
fi
out="$("$STUB_BIN/leaky_test")" && { echo "$out"; exit 0; }
echo "$out"
echo "1:leaky" > "$STUB_BUILD/Testing/Temporary/LastTestsFailed.log"
exit 8
CTEST
chmod +x "$work/bin/leaky_test" "$work/bin/ctest"
export STUB_BIN="$work/bin" STUB_BUILD="$work/build" STUB_STATE="$work" PATH="$work/bin:$PATH"

failures=0
expect() {  # what the gate must give, the runs it must make, the tracer now, then on the rerun
  local want="$1" runs="$2"
  echo "$3" > "$work/tracer"
  export RERUN_TRACER="$4"
  rm -f "$work/runs"
  "$gate" "$work/build" > "$work/log" 2>&1
  local got=$?
  local made
  made="$(tr '\n' ' ' < "$work/runs")"
  if { [ "$want" = pass ] && [ "$got" -ne 0 ]; } || { [ "$want" = fail ] && [ "$got" -eq 0 ]; } || [ "$made" != "$runs" ]; then
    echo "tracer $3, then $4: wanted the gate to $want after '$runs', it gave $got after '$made'"
    sed 's/^/  /' "$work/log"
    failures=1
  fi
}
# The tracer fails, then the rerun finds the leak: the leak fails the gate.
expect fail "run rerun " fails finds
# The tracer fails on every run: the test never passed its leak check.
expect fail "run rerun " fails fails
# A leak found at once fails at once.
expect fail "run " finds ""
# The tracer fails once, then the test passes its leak check.
expect pass "run rerun " fails passes
exit "$failures"
