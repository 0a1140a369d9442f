#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing "${build_packages[@]}"
build_preset default

echo "The program's window is not there yet: the card scan and the playlist writer are built and tested (./test.sh)."
