#!/usr/bin/env bash
# Installs what the build needs, builds and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"

sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done

tesmaro_install_packages

jobs=$(nproc)
if [ $sanitize -eq 1 ]; then
  build="$root/build-sanitize"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTESMARO_SANITIZE=ON -DTESMARO_BENCH=OFF >/dev/null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
else
  build="$root/build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs"

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-120000}

tests=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600)
# Windowed OpenGL tests need an X server: run everything under a private Xvfb (the other
# tests keep the offscreen platform above; windowed ones choose xcb themselves and skip
# without a display). Without a working Xvfb the tests run as they are.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
if command -v xvfb-run >/dev/null 2>&1 && timeout 60 "${xvfb[@]}" true >/dev/null 2>&1; then
  "${xvfb[@]}" "${tests[@]}"
else
  echo "xvfb-run unavailable: windowed tests will be skipped" >&2
  "${tests[@]}"
fi

# A short libFuzzer run of the scene-file reader when clang is there, in its own build folder.
if [ $sanitize -eq 0 ] && command -v clang-14 >/dev/null 2>&1 && command -v clang++-14 >/dev/null 2>&1; then
  fuzz="$root/build-fuzz"
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESMARO_FUZZ=ON -DTESMARO_TESTS=OFF -DTESMARO_BENCH=OFF >/dev/null
  cmake --build "$fuzz" -j "$jobs" --target lrnread_fuzz
  corpus=$(mktemp -d)
  trap 'rm -rf "$XDG_RUNTIME_DIR" "$corpus"' EXIT
  if ! ASAN_OPTIONS=detect_leaks=1 "$fuzz/tools/fuzz/lrnread_fuzz" -runs=20000 -timeout=10 -max_len=16384 \
      -artifact_prefix="$fuzz/" "$corpus" "$root/tools/fuzz/corpus" 2>"$fuzz/lrnread_fuzz.log"; then
    tail -n 60 "$fuzz/lrnread_fuzz.log"
    echo "lrnread_fuzz found a fault (input saved in $fuzz/)" >&2
    exit 1
  fi
  echo "lrnread_fuzz: 20000 inputs without a fault"
fi
