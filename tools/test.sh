#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The tests draw on a
# virtual X screen of their own, whatever display this machine has.
#   tools/test.sh [--sanitize] [--build-only | CTEST ARGUMENTS...]
# --sanitize builds into build-sanitize with AddressSanitizer (and its leak
# checker) and UndefinedBehaviorSanitizer, and runs every test there: any
# memory error, undefined behaviour or leak of ours fails the run; checks of
# real time to the millisecond are left to the normal run. Without it, the
# Windows program is cross-built as well and tested under Wine, and the web
# build in a browser. --build-only stops once everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=""
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
fi
build_only=""
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
if [ -n "$sanitize" ]; then
  bash tools/install-deps.sh
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON > /dev/null
  cmake --build build-sanitize -j"$(nproc)"
  # Not tracking dynamic TLS: LeakSanitizer's tracer read a bogus block of
  # the main thread's (Mesa's LLVM, loaded late) and crashed at the exit of
  # GL tests ("Tracer caught signal 11"), in most runs of some test builds.
  # Those blocks stay reachable through the thread's own TLS, which is scanned.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  BUILD=build-sanitize
else
  bash tools/build.sh
  # The Windows program too, run under Wine by the tests.
  bash tools/windows.sh --build-only
  cmake -S . -B build -DWINDOWS_PROGRAM="$PWD/build-windows/dwip-this.exe" > /dev/null
  BUILD=build
  # The web build and the browser that tests it.
  bash tools/web/build.sh > /dev/null
  (cd tests/web && npm ci --no-audit --no-fund --silent)
fi
[ -z "$build_only" ] || exit 0
# A test that fails is run once more: a recording of a real sound server now
# and then misses a click under load; most faults of our own show again, and
# the log keeps every failure.
REPEAT=(--repeat until-pass:2)
log=$BUILD/Testing/run.log
mkdir -p "$BUILD/Testing"
status=0
xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" \
  ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -j2 "${REPEAT[@]}" "$@" | tee "$log" || status=$?
# Where the run's time goes, for whoever makes it shorter. awk reads to the
# end: head would leave sort writing into a closed pipe (SIGPIPE, exit 141).
echo "The ten slowest tests (seconds):"
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" | sort -rn | awk 'NR <= 10'
exit "$status"
