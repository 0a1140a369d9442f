#!/usr/bin/env bash
# Installs what is missing, checks the code's format, builds, and runs every test: once normally
# (with the tests that boot a kernel of their own to reach a real FAT driver), once under
# AddressSanitizer and UBSan; then the static analysis of scripts/lint.sh on every file (alone, it
# is the lint build preset: cmake --build --preset lint).
#
#   ./test.sh                 everything
#   ./test.sh CTEST_ARGS...   the normal build's tests that ctest picks with the arguments,
#                             for example ./test.sh -L kernel, or ./test.sh -R CardScan
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# The card tests boot user-mode Linux with its FAT driver (and the device mapper, set up with
# dmsetup, for the power-cut tests) and check the images with mtools and fsck.fat; the window
# tests run offscreen, compare the drive selector's pictures with a real icon theme's files, and
# run the eject test against a stand-in for the disk service (python3-dbusmock) on a bus of its
# own (dbus); the album sort's tests tag their songs with mutagen; the songs' lengths are checked
# against ffprobe on songs that ffmpeg's LAME encoder wrote (ffmpeg). The package test builds the
# Debian package (dpkg-shlibdeps computes its dependencies) and checks its desktop entry, its
# AppStream description (appstream, appstream-util, and xmllint from libxml2-utils), the program's
# hardening (hardening-check from devscripts), its save dialog under locales it makes (locales), its
# window's X11 class on a virtual X display (xvfb, xdotool, x11-utils), and the whole package,
# installed and purged by piuparts in a chroot that mmdebstrap makes. The Wayland test starts the
# window under a headless weston with XWayland and reads its X window with x11-utils. The drop from
# another program runs on a virtual X display (xvfb-run, which needs xauth), the pointer moved by
# xdotool. The slow cards are folders served through a file system in user space (fuse3); a
# screen reader's questions to the window go over the accessibility bus (at-spi2-core, read through
# libatspi's Python bindings).
# The static analysis runs clang-tidy and clazy. The benchmarks count system calls with strace.
install_missing "${build_packages[@]}" clang-format clang-tidy clazy \
    user-mode-linux busybox-static dmsetup mtools dosfstools dbus python3-dbusmock python3-mutagen ffmpeg \
    dpkg-dev desktop-file-utils appstream libxml2-utils devscripts lintian \
    weston xwayland x11-utils adwaita-icon-theme xvfb xauth xdotool locales appstream-util piuparts \
    mmdebstrap fuse3 strace at-spi2-core gir1.2-atspi-2.0 python3-gi

# The style that .clang-format describes, kept by the tool rather than by hand.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

build_preset default
ctest --preset default "$@"
[ $# -eq 0 ] || exit 0

build_preset asan
ctest --preset asan

scripts/lint.sh build
