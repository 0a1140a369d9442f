#!/usr/bin/env bash
# Static analysis of the project's own sources, with the compile commands of a build that has run
# (its moc output is needed): clang-tidy with the checks of .clang-tidy (and tests/.clang-tidy) on
# every file, the window, the tests and the benchmarks included, and clazy's levels 0 and 1, those
# its authors find free of false positives, on the files that use Qt. Fails on any finding, and on
# a configuration that clang-tidy cannot read. ./test.sh runs it last, and so does the lint build
# preset.
#
#   scripts/lint.sh [BUILD_FOLDER]    default: build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "$build/compile_commands.json is missing: build first" >&2; exit 1; }
jobs=$(nproc)

# A .clang-tidy it cannot read leaves clang-tidy checking quietly with its defaults.
config_errors=$(clang-tidy -p "$build" --dump-config tests/support/command.cpp 2>&1 >/dev/null)
[ -z "$config_errors" ] || { echo "clang-tidy cannot read its configuration: $config_errors" >&2; exit 1; }

mapfile -t tidied < <(git ls-files -- '*.cpp')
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
