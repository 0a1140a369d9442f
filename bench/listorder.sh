#!/usr/bin/env bash
# The time the list's context menu takes to sort 2,000 rows by name and to take the order of a
# 2,000-record playlist, in the window's own list (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target listorder_bench >/dev/null
QT_QPA_PLATFORM=offscreen build/bench/listorder_bench 2>/dev/null
