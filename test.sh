#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally (with the tests that boot
# a kernel of their own to reach a real FAT driver), once under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# The card tests boot user-mode Linux with its FAT driver (and the device mapper, set up with
# dmsetup, for the power-cut tests) and check the images with mtools and fsck.fat; the window
# tests run offscreen. The package test builds the Debian package
# (dpkg-shlibdeps computes its dependencies) and checks its desktop entry and the whole package.
install_missing "${build_packages[@]}" \
    user-mode-linux busybox-static dmsetup mtools dosfstools \
    dpkg-dev desktop-file-utils lintian

build_preset default
ctest --preset default

build_preset asan
ctest --preset asan
