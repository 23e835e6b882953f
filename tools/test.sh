#!/bin/sh
# Installs what is missing, builds the sanitizer test build and the fuzz targets,
# and runs every test headless: its own Xvfb, a null audio device and a fresh HOME.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/tools/deps.sh"

# The tools the display and program tests run; a missing one fails the run
# here, by name, and since everything they need is installed by now, any test
# that would skip fails instead (SKIMTILE_NO_SKIPS).
missing=""
for tool in xvfb-run Xvfb xauth xdotool xprop clang-format; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "tools/test.sh: not found on PATH:$missing (Debian packages xvfb, xauth, xdotool, x11-utils, clang-format)" >&2
  exit 1
fi

# The sources keep to their layers (README, Layout) and to the one code format
# of .clang-format before anything is built.
python3 "$root/tools/check_layers.py"
drifted=$(cd "$root" && find src tests tools bench -name '*.cpp' -o -name '*.h' \
  | xargs clang-format --dry-run --Werror 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$drifted" ]; then
  echo "tools/test.sh: these files differ from .clang-format (clang-format -i them):" >&2
  echo "$drifted" >&2
  exit 1
fi

# The libFuzzer targets need clang; ctest runs each one briefly.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DSKIMTILE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs" >/dev/null

# No test runs the benchmarks; the normal build (tools/play.sh) makes them.
cmake -S "$root" -B "$root/build-test" -DSKIMTILE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DSKIMTILE_BENCH=OFF \
  -DSKIMTILE_FUZZ_DIR="$root/build-fuzz" >/dev/null
cmake --build "$root/build-test" -j"$jobs"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$home/.asoundrc"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home"
export NO_AT_BRIDGE=1 ALSOFT_DRIVERS=null
# Mesa's softpipe renderer: no JIT code, whose allocations the leak checker cannot name.
export GALLIUM_DRIVER=softpipe
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SKIMTILE_NO_SKIPS=1 TMPDIR="$home"
cd "$root/build-test"
log="$home/ctest.log"
status=0
# -noreset: the X server stays up between clients instead of resetting, when
# a program connecting meanwhile would be turned away; -r: no key repeat, so a
# key whose release comes late on a busy machine is still one press.
# Two tests more than the cores: a program test spends much of its time on the
# game's own pace (fades, hops, scenes) and a fuzz target runs for a set time,
# so a few more at once finish sooner without crowding the in-process tests.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -r" ctest --output-on-failure -j"$((jobs + 2))" --timeout 900 \
  --output-log "$log" || status=$?
# Everything the tests need is installed by now: a test that did not run is a
# failure of the run, whatever ctest made of it.
if grep -q "(Skipped)" "$log"; then
  echo "tools/test.sh: these tests did not run, and every test must here:" >&2
  grep "(Skipped)" "$log" >&2
  status=1
fi
exit "$status"
