#!/usr/bin/env bash
# What a power cut or a pulled card at any moment of a save leaves on the card, case by case: the
# power-cut table of the kernel tests (tests/kernel/powercut_kernel_test.cpp) with its figures,
# for a card that keeps the order of its writes and for one that reorders those between two cache
# flushes, and what the save after each cut left; then what the safe order of writes costs, a
# 2,000-record save against cp and sync (write.sh), which should take at most 1.2 times as long.
set -euo pipefail
source "$(dirname "$0")/common.sh"

tests=$top/build/tests/kernel/kernel_tests
require_probe
[ -x "$tests" ] || { echo "$tests is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }

echo "Power cuts during a save: the card after each block write the kernel sends to it, in log order"
echo "and reordered between flushes, and the next save from every durable or flagged state"
status=0
"$tests" --gtest_filter='Saves/PowerCut.*:MoreLayouts/PowerCut.*' >"${TMPDIR:-/tmp}/powercut-$$.log" 2>&1 || status=$?
sed -n 's/^\[ figures  \] /  /p' "${TMPDIR:-/tmp}/powercut-$$.log"
if [ $status -ne 0 ]; then
    echo "  some cases broke the rule:"
    grep -E '^\[  FAILED  \] (Saves|MoreLayouts)' "${TMPDIR:-/tmp}/powercut-$$.log" | sort -u | sed 's/^/  /'
fi
rm -f "${TMPDIR:-/tmp}/powercut-$$.log"
echo
"$top/bench/write.sh"
exit $status
