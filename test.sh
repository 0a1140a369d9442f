#!/usr/bin/env bash
# Installs what is missing, checks the code's format, builds, and runs every test: once normally
# (with the tests that boot a kernel of their own to reach a real FAT driver), once under
# AddressSanitizer and UBSan; then the static analysis of scripts/lint.sh on every file (alone, it
# is the lint build preset: cmake --build --preset lint).
#
#   ./test.sh                 everything
#   ./test.sh CTEST_ARGS...   the normal build's tests that ctest picks with the arguments, with
#                             only the packages those tests need: for example ./test.sh -L kernel,
#                             ./test.sh -R CardScan, or ./test.sh --preset quick (every test that
#                             boots no kernel, builds no package and asks no accessibility bus)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# What the tests need beyond what building needs, by the label that the tests carry (see
# tests/CMakeLists.txt). The card tests boot user-mode Linux with its FAT driver (and the device
# mapper, set up with dmsetup, for the power-cut tests), check the images with mtools and fsck.fat
# and tag their songs with mutagen. The package test builds the Debian package (dpkg-shlibdeps
# computes its dependencies) and checks its desktop entry, its AppStream description (appstream,
# appstream-util, and xmllint from libxml2-utils), the program's hardening (hardening-check from
# devscripts), its save dialog under locales it makes (locales), its window's X11 class on a
# virtual X display (xvfb, xdotool, x11-utils), and the whole package, installed and purged by
# piuparts in a chroot that mmdebstrap makes. A screen reader's questions to the window go over
# the accessibility bus (at-spi2-core, read through libatspi's Python bindings) of a D-Bus session
# (dbus), to the program on a virtual X display (xvfb-run, which needs xauth) sorting songs tagged
# by mutagen on a slow card. The Wayland test starts the window under a headless weston with
# XWayland and reads its X window with x11-utils. The drop from another program runs on a virtual
# X display, the pointer moved by xdotool. The eject test runs against a stand-in for the disk
# service (python3-dbusmock) on a bus of its own (dbus). The drive selector's pictures are
# compared with a real icon theme's files. The slow cards are folders served through a file system
# in user space (fuse3). Many tests tag their songs with mutagen; the songs' lengths are checked
# against ffprobe on songs that ffmpeg's LAME encoder wrote (ffmpeg).
declare -A test_packages=(
    [kernel]="user-mode-linux busybox-static dmsetup mtools dosfstools python3-mutagen"
    [package]="dpkg-dev desktop-file-utils appstream libxml2-utils devscripts lintian appstream-util locales
               xvfb xauth xdotool x11-utils piuparts mmdebstrap"
    [atspi]="at-spi2-core gir1.2-atspi-2.0 python3-gi dbus xvfb xauth fuse3 python3-mutagen"
    [wayland]="weston xwayland x11-utils"
    [x11]="xvfb xauth xdotool"
    [dbusmock]="dbus python3-dbusmock"
    [icons]="adwaita-icon-theme"
    [fuse]="fuse3"
    [mutagen]="python3-mutagen"
    [ffmpeg]="ffmpeg"
)

# The packages of the labels given; a label that names no packages needs none.
packages_of_labels() {
    local label
    for label in "$@"; do
        [ -z "${test_packages[$label]+set}" ] || echo "${test_packages[$label]}"
    done
}

if [ $# -eq 0 ]; then
    # Everything, the static analysis (clang-tidy and clazy) and the benchmarks' strace included.
    install_missing "${build_packages[@]}" clang-format clang-tidy clazy strace \
        $(packages_of_labels "${!test_packages[@]}")
else
    install_missing "${build_packages[@]}" clang-format
fi

# The style that .clang-format describes, kept by the tool rather than by hand.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

build_preset default
if [ $# -gt 0 ]; then
    # The tests that the arguments choose, and what their labels need. A preset of the arguments'
    # own (--preset quick) stands in place of the default one.
    ctest_args=(--preset default "$@")
    for argument in "$@"; do
        case $argument in --preset | --preset=*) ctest_args=("$@") ;; esac
    done
    ctest "${ctest_args[@]}" --show-only=json-v1 >build/chosen-tests.json
    labels=$(cmake -DLISTING=build/chosen-tests.json -P scripts/testlabels.cmake)
    install_missing $(packages_of_labels $labels)
    ctest "${ctest_args[@]}"
    exit
fi

ctest --preset default

build_preset asan
ctest --preset asan

scripts/lint.sh build
