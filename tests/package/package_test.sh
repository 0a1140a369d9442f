#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and checks that
# the desktop finds the program, its menu entry and its icons there, that the software centres
# find its description, that the program is built hardened and that its save dialog speaks German
# on an English desktop, and that apt and lintian accept the package.
# Usage: package_test.sh BUILD_DIR SCRATCH_DIR ICON_SVG DIALOG_PROBE
set -euo pipefail
build=$1 scratch=$2 icon_svg=$3 probe=$4
app_id=io.github.vtplaylist.vt_playlist

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli hardening-check lintian apt-get; do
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
# libqt6widgets6 and libtag1v5 come from dpkg-shlibdeps; libqt6svg6 is named by hand for the icon
# plugin, and qt6-translations-l10n for Qt's German texts.
for needed in libqt6widgets6 libtag1v5 libqt6svg6 qt6-translations-l10n; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed"
done

root=$scratch/root
dpkg-deb --extract "$deb" "$root"
[ -x "$root/usr/bin/vt-playlist" ] || fail "usr/bin/vt-playlist is missing or not executable"

entries=("$root"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "no single desktop entry in usr/share/applications"
entry=${entries[0]}
[ "$(basename "$entry")" = "$app_id.desktop" ] || fail "the desktop entry is $(basename "$entry"), not named for $app_id"
# desktop-file-validate passes some errors with status 0 ("will be fatal in the future"), and
# its hints, such as one for an entry in two menus, say nothing at all: the entry has none.
validation=$(desktop-file-validate "$entry" 2>&1) && [ -z "$validation" ] \
    || { echo "$validation" >&2; fail "desktop-file-validate finds fault with $(basename "$entry")"; }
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

# GNOME Software and KDE Discover list a program by its AppStream description.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "usr/share/metainfo/$app_id.metainfo.xml is missing"
validation=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) \
    && [ "$validation" = "✔ Validation was successful." ] \
    || { echo "$validation" >&2; fail "appstreamcli finds fault with the metainfo"; }
echo "appstreamcli: $validation"
metainfo_says() {
    xmllint --xpath "$1" "$metainfo" 2>/dev/null || true
}
[ "$(metainfo_says 'string(/component/id)')" = "$app_id" ] || fail "the metainfo's id is not $app_id"
[ "$(metainfo_says 'string(/component/launchable[@type="desktop-id"])')" = "$app_id.desktop" ] \
    || fail "the metainfo does not launch $app_id.desktop"
[ "$(metainfo_says 'string(/component/provides/binary)')" = "$(key Exec)" ] || fail "the metainfo does not provide the binary $(key Exec)"
for language in en de; do
    for element in name summary; do
        if [ $language = en ]; then path="/component/$element[not(@xml:lang)]"; else path="/component/$element[@xml:lang='de']"; fi
        [ -n "$(metainfo_says "string($path)")" ] || fail "the metainfo has no $language $element"
    done
done
[ -n "$(metainfo_says 'string(/component/content_rating/@type)')" ] || fail "the metainfo has no content rating"
[ -n "$(metainfo_says 'string(/component/description/p[1])')" ] || fail "the metainfo has no description"

# Debian's hardening: PIE, stack protector, RELRO, immediate binding. The program is compiled
# with checked functions too, but it calls none with a size the compiler knows (its strings and
# buffers are C++ containers), so no checked call can show in the binary; and Debian 12's own
# start files carry no control-flow protection, so no program linked there carries it either.
# The whole report is shown.
hardening-check "$root/usr/bin/vt-playlist" || true
hardening-check --quiet --nofortify --nocfprotection "$root/usr/bin/vt-playlist" \
    || fail "hardening-check finds the program built without Debian's hardening"

# Qt's own texts in the save dialog are German like the program's, also on an English desktop.
# The unpacked program finds Qt's German texts where the package's dependency puts them.
card=$scratch/card
mkdir -p "$card"
: >"$card/PLAYLIST.DAT"
expected="title: Name der Playliste auf der Karte
label: Suchen in:
label: Datei&name:
buttons: Abbrechen|S&peichern
question: Die Datei PLAYLIST.DAT existiert bereits. Soll sie überschrieben werden?
answers: &Ja|&Nein"
for locale in C.UTF-8 en_US.UTF-8; do
    seen=$(cd "$card" && env LC_ALL=$locale LANG=$locale LANGUAGE=en QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= \
        LD_PRELOAD="$probe" timeout 60 "$root/usr/bin/vt-playlist" 2>"$scratch/probe.log") \
        || { cat "$scratch/probe.log" >&2; fail "the program did not show its save dialog under $locale"; }
    [ "$seen" = "$expected" ] || { diff <(echo "$expected") <(echo "$seen") >&2; fail "the save dialog is not all German under $locale"; }
done
[ ! -s "$card/PLAYLIST.DAT" ] || fail "reading the save dialog wrote the playlist"
echo "Under C.UTF-8 and en_US.UTF-8 the save dialog reads:"
echo "$expected"

# apt resolves the package's dependencies as it would when installing it from the file.
apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 \
    || { cat "$scratch/apt.log" >&2; fail "apt cannot install the package"; }

# Lintian runs as root in CI and says that it would rather not.
# Every tag it shows counts, down to the pedantic ones, but one: hardening-no-fortify-functions,
# for the reason given at hardening-check above.
lintian --display-info --pedantic "$deb" >"$scratch/lintian.log" 2> >(grep -v 'running with root privileges' >&2) \
    || { cat "$scratch/lintian.log" >&2; fail "lintian rejects the package"; }
cat "$scratch/lintian.log"
! grep -v ' hardening-no-fortify-functions ' "$scratch/lintian.log" | grep -q . \
    || fail "lintian finds more in the package than a program without checkable calls"
echo "The package installs the program, its menu entry, its description and its icons; lintian accepts it."
