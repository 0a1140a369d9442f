#!/usr/bin/env bash
# Static analysis of the project's own sources, with the compile commands of a build that has run
# (its moc output is needed): clang-tidy with the checks of .clang-tidy (and tests/.clang-tidy),
# and clazy's levels 0 and 1, those its authors find free of false positives, on the files that
# use Qt. Fails on any finding, and on a configuration that clang-tidy cannot read.
#
#   scripts/lint.sh [--all] [BUILD_FOLDER]    default: build
#
# As ./test.sh runs it, without --all: clang-tidy reads the card and core layers, where a fault
# can cost a card its playlist, and the helpers the tests share; clazy reads every file that uses
# Qt. With --all, as the lint build preset runs it: clang-tidy reads the window layer, the tests
# and the benchmarks too. That takes about ten minutes on two cores, more than a test run has.
set -euo pipefail
cd "$(dirname "$0")/.."
all=
if [ "${1:-}" = --all ]; then
    all=yes
    shift
fi
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "$build/compile_commands.json is missing: build first" >&2; exit 1; }
jobs=$(nproc)

# A .clang-tidy it cannot read leaves clang-tidy checking quietly with its defaults.
config_errors=$(clang-tidy -p "$build" --dump-config tests/support/command.cpp 2>&1 >/dev/null)
[ -z "$config_errors" ] || { echo "clang-tidy cannot read its configuration: $config_errors" >&2; exit 1; }

if [ -n "$all" ]; then
    mapfile -t tidied < <(git ls-files -- '*.cpp')
else
    mapfile -t tidied < <(git ls-files -- 'core/*.cpp' 'card/*.cpp' 'tests/support/*.cpp')
fi
mapfile -t qt < <(git ls-files -z -- '*.cpp' | xargs -0 grep -l '#include <Q')

status=0
run-clang-tidy -quiet -p "$build" -j "$jobs" "${tidied[@]}" || status=1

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
