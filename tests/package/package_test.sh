#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and checks that
# the desktop finds the program, its menu entry and its icons there, and that apt and lintian
# accept the package. Usage: package_test.sh BUILD_DIR SCRATCH_DIR ICON_SVG
set -euo pipefail
build=$1 scratch=$2 icon_svg=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate lintian apt-get; do
    command -v "$tool" >/dev/null || fail "$tool is missing (test.sh installs it)"
done

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
packages=("$scratch"/out/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb: ${packages[*]}"
deb=${packages[0]}
echo "Package: $deb"

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = vt-playlist ] || fail "the package is called '$(field Package)'"
[ "$(field Section)" = sound ] || fail "the package's section is '$(field Section)', not sound"
depends=$(field Depends)
echo "Depends: $depends"
# libqt6widgets6 and libtag1v5 come from dpkg-shlibdeps; libqt6svg6 is named by hand for the icon plugin.
for needed in libqt6widgets6 libtag1v5 libqt6svg6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed"
done

root=$scratch/root
dpkg-deb --extract "$deb" "$root"
[ -x "$root/usr/bin/vt-playlist" ] || fail "usr/bin/vt-playlist is missing or not executable"

entries=("$root"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "no single desktop entry in usr/share/applications"
entry=${entries[0]}
# desktop-file-validate passes some errors with status 0 ("will be fatal in the future"); only
# its hints are let through, such as that for the menu categories the entry asks for.
validation=$(desktop-file-validate "$entry" 2>&1) && ! grep -Eq ': (error|warning):' <<<"$validation" \
    || { echo "$validation" >&2; fail "desktop-file-validate rejects $(basename "$entry")"; }
[ -z "$validation" ] || echo "$validation"
key() {
    sed -n "s/^$1=//p" "$entry"
}
[ -n "$(key 'Name\[de\]')" ] && [ -n "$(key 'Comment\[de\]')" ] || fail "the desktop entry has no German Name and Comment"
[ "$(key Terminal)" = false ] || fail "the desktop entry does not say Terminal=false"
[ -x "$root/usr/bin/$(key Exec)" ] || fail "the desktop entry starts '$(key Exec)', which the package does not install in usr/bin"
icon=$(key Icon)
[ "$icon" = vt-playlist ] || fail "the desktop entry names the icon '$icon'"

svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
png=$root/usr/share/icons/hicolor/48x48/apps/$icon.png
cmp -s "$svg" "$icon_svg" || fail "$svg is missing or not the program's icon"
[ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is missing or not a PNG"
# The PNG header's first chunk holds the width and the height as 32-bit big-endian numbers.
size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $1*2^24 + $2*2^16 + $3*2^8 + $4, $5*2^24 + $6*2^16 + $7*2^8 + $8 }')
[ "$size" = 48x48 ] || fail "$png is $size pixels, not 48x48"

# apt resolves the package's dependencies as it would when installing it from the file.
apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 \
    || { cat "$scratch/apt.log" >&2; fail "apt cannot install the package"; }

# Lintian runs as root in CI and says that it would rather not.
lintian --display-info --pedantic --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) \
    || fail "lintian finds errors or warnings in the package"
echo "The package installs the program, its menu entry and its icons; lintian accepts it."
