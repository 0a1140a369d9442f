#!/usr/bin/env bash
# Static analysis of the project's own sources, with the compile commands of a build that has run
# (its moc output is needed): clang-tidy with the checks of .clang-tidy, and clazy on the files
# that use Qt. Fails on any finding.
#
#   scripts/lint.sh [BUILD_FOLDER]    default: build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "$build/compile_commands.json is missing: build first" >&2; exit 1; }
jobs=$(nproc)

mapfile -t product < <(git ls-files -- 'core/*.cpp' 'card/*.cpp' 'ui/*.cpp' 'packaging/*.cpp')
mapfile -t checking < <(git ls-files -- 'tests/*.cpp' 'bench/*.cpp')
mapfile -t qt < <(git ls-files -z -- '*.cpp' | xargs -0 grep -l '#include <Q')

status=0
# The static analyzer follows every path through a function, which costs most of the time: it
# looks at the program's own code, not at the tests and benchmarks that drive it.
run-clang-tidy -quiet -p "$build" -j "$jobs" "${product[@]}" || status=1
run-clang-tidy -quiet -p "$build" -j "$jobs" -checks='-clang-analyzer-*' "${checking[@]}" || status=1

# clazy's checks of levels 0 and 1: those its authors find free of false positives.
clazy_log=$(mktemp)
printf '%s\0' "${qt[@]}" | xargs -0 -P "$jobs" -n 1 clazy-standalone -p "$build" --checks=level0,level1 \
    >"$clazy_log" 2>&1 || true
# A file clazy could not read counts as a finding, lest it pass unread.
if grep -qE '\[-Wclazy-|error:' "$clazy_log"; then
    grep -E -B1 -A3 '\[-Wclazy-|error:' "$clazy_log"
    status=1
fi
rm -f "$clazy_log"
exit $status
