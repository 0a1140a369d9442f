#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and checks that
# the desktop finds the program, its menu entry and its icons there and ties its window to the
# entry, that the software centres find its description and its free licence, that the program is
# built hardened and that its save dialog speaks German on English and French desktops, and that
# apt, lintian and piuparts (installing and purging it in a fresh Debian) accept the package.
# Usage: package_test.sh BUILD_DIR SCRATCH_DIR ICON_SVG LICENSE DIALOG_PROBE
set -euo pipefail
build=$1 scratch=$2 icon_svg=$3 license=$4 probe=$5
app_id=io.github.vtplaylist.vt_playlist

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli appstream-util hardening-check lintian \
    apt-get localedef Xvfb xdotool xprop mmdebstrap piuparts; do
    command -v "$tool" >/dev/null || fail "$tool is missing (test.sh installs it)"
done

# --one-file-system: a chroot that piuparts left mounted when it was stopped stays out of reach.
rm -rf --one-file-system "$scratch"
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
# libqt6widgets6 comes from dpkg-shlibdeps; libqt6svg6 is named by hand for the icon plugin, and
# qt6-translations-l10n for Qt's German texts.
for needed in libqt6widgets6 libqt6svg6 qt6-translations-l10n; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed"
done
# "Karte auswerfen" needs the desktop's disk service.
[ "$(field Recommends)" = udisks2 ] || fail "the package recommends '$(field Recommends)', not udisks2"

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
cmp -s "$svg" "$icon_svg" || fail "$svg is missing or not the program's icon"
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is missing or not a PNG"
    # The PNG header's first chunk holds the width and the height as 32-bit big-endian numbers.
    shown=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $1*2^24 + $2*2^16 + $3*2^8 + $4, $5*2^24 + $6*2^16 + $7*2^8 + $8 }')
    [ "$shown" = "${size}x$size" ] || fail "$png is $shown pixels, not ${size}x$size"
done
echo "Icons: scalable, and 16 to 256 pixels."

# A desktop shell ties a window to its menu entry by the window's X11 class.
wm_class=$(key StartupWMClass)
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
(
    source "$(dirname "$0")/../../scripts/virtualdisplay.sh"
    start_virtual_display
    QT_QPA_PLATFORM=xcb "$root/usr/bin/vt-playlist" 2>"$scratch/x11.log" &
    program=$!
    trap 'kill $program $xvfb_pid 2>/dev/null' EXIT
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'KORVANT' | head -1) \
        || { cat "$scratch/x11.log" >&2; fail "the program showed no window on $DISPLAY"; }
    xprop -id "$window" WM_CLASS >"$scratch/wm_class"
)
# WM_CLASS(STRING) = "instance", "class"
x11_class=$(sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p' "$scratch/wm_class")
[ "$x11_class" = "$wm_class" ] || fail "the window's X11 class is '$x11_class', the desktop entry's StartupWMClass '$wm_class'"
echo "StartupWMClass: $wm_class, as X11 reports the window's class."

# GNOME Software and KDE Discover list a program by its AppStream description.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "usr/share/metainfo/$app_id.metainfo.xml is missing"
validation=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) \
    && [ "$validation" = "✔ Validation was successful." ] \
    || { echo "$validation" >&2; fail "appstreamcli finds fault with the metainfo"; }
echo "appstreamcli: $validation"
# GNOME's own validator asks for more. All it may miss is the project's public address, which the
# project has not got yet.
validation=$(appstream-util validate-strict "$metainfo" 2>&1) \
    || [ "$(grep '^•' <<<"$validation" | tr -s ' ')" = '• tag-missing : <url> is not present' ] \
    || { echo "$validation" >&2; fail "appstream-util finds fault with the metainfo"; }
echo "appstream-util: $(tr '\n' ' ' <<<"$validation")"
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
[ -n "$(metainfo_says 'string(/component/releases/release[1]/description/p[1])')" ] || fail "the metainfo's latest release has no notes"
[ -n "$(metainfo_says 'string(/component/developer_name)')" ] || fail "the metainfo names no developer"
[ -n "$(metainfo_says 'string(/component/update_contact)')" ] || fail "the metainfo names no update contact"
! metainfo_says '/component/description' | grep -q 'never changes or deletes anything else on the card' \
    || fail "the metainfo still says that nothing but the playlist is written to the card"

# The licence: GPL 3 or later, the same in the metainfo, the Debian copyright file and the source.
[ "$(metainfo_says 'string(/component/project_license)')" = GPL-3.0-or-later ] \
    || fail "the metainfo's project_license is '$(metainfo_says 'string(/component/project_license)')'"
copyright=$root/usr/share/doc/vt-playlist/copyright
[ "$(sed -n 's/^License: //p' "$copyright" | sort -u)" = GPL-3.0-or-later ] || fail "the copyright file names another licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the licence's text"
cmp -s "$license" /usr/share/common-licenses/GPL-3 || fail "$license is not the text of the GPL 3"
echo "Licence: GPL-3.0-or-later."

# Debian's hardening: PIE, stack protector, RELRO, immediate binding. The program is compiled
# with checked functions too, but it calls none with a size the compiler knows (its strings and
# buffers are C++ containers), so no checked call can show in the binary; and Debian 12's own
# start files carry no control-flow protection, so no program linked there carries it either.
# The whole report is shown.
hardening-check "$root/usr/bin/vt-playlist" || true
hardening-check --quiet --nofortify --nocfprotection "$root/usr/bin/vt-playlist" \
    || fail "hardening-check finds the program built without Debian's hardening"

# Qt's own texts in the save dialog are German like the program's, and so are the names, sizes
# and dates of the files it lists, also on English and French desktops, whose locales are made
# here as a desktop has them. The unpacked program finds Qt's German texts where the package's
# dependency puts them.
locales=$scratch/locales
mkdir -p "$locales"
for locale in en_US fr_FR; do
    localedef --no-archive -i $locale -f UTF-8 "$locales/$locale.UTF-8" 2>"$scratch/localedef.log" \
        || { cat "$scratch/localedef.log" >&2; fail "localedef cannot make the locale $locale.UTF-8"; }
done
card=$scratch/card
mkdir -p "$card"
: >"$card/PLAYLIST.DAT"
head -c 69 /dev/zero | tr '\0' x >"$card/NOTIZEN.TXT"
head -c 2000 /dev/zero >"$card/TITEL.MP3"
touch -d '2026-12-15 23:24 UTC' "$card"/*
expected="title: Name der Playliste auf der Karte
label: Suchen in:
label: Datei&name:
buttons: Abbrechen|S&peichern
columns: Name|Größe|Typ|Änderungsdatum
row: NOTIZEN.TXT|69 Bytes|Einfaches Textdokument|15.12.26 23:24
row: PLAYLIST.DAT|0 Bytes|unbekannt|15.12.26 23:24
row: TITEL.MP3|2,0 kB|MP3-Audio|15.12.26 23:24
too narrow: none
question: Die Datei PLAYLIST.DAT existiert bereits. Soll sie überschrieben werden?
answers: &Ja|&Nein"
for locale in C.UTF-8 en_US.UTF-8 fr_FR.UTF-8; do
    language=${locale%%_*}
    seen=$(cd "$card" && env LOCPATH="$locales" LC_ALL=$locale LANG=$locale LANGUAGE=${language%.UTF-8} TZ=UTC \
        QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= LD_PRELOAD="$probe" timeout 60 "$root/usr/bin/vt-playlist" \
        2>"$scratch/probe.log") \
        || { cat "$scratch/probe.log" >&2; fail "the program did not show its save dialog under $locale"; }
    [ "$seen" = "$expected" ] || { diff <(echo "$expected") <(echo "$seen") >&2; fail "the save dialog is not all German under $locale"; }
done
[ ! -s "$card/PLAYLIST.DAT" ] || fail "reading the save dialog wrote the playlist"
echo "Under C.UTF-8, en_US.UTF-8 and fr_FR.UTF-8 the save dialog reads:"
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

# piuparts installs the package into a fresh Debian, made from the mirror this machine's apt lists
# name, then purges it, and finds fault with anything left behind or broken on the way. mmdebstrap
# makes that Debian in half the time that piuparts' own debootstrap takes, fetching in parallel.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(apt-cache policy | awk -v suite="$codename/main" '$1 ~ /^[0-9]+$/ && $2 ~ /^https?:/ && $3 == suite { print $2; exit }')
[ -n "$codename" ] && [ -n "$mirror" ] || fail "the machine's apt lists name no Debian mirror for '$codename': piuparts cannot make its chroot"
[ "$(id -u)" -eq 0 ] || fail "piuparts needs root to make its chroot; run the test as root"
base=$scratch/piuparts/base
mkdir -p "$scratch/piuparts"
start=$SECONDS
mmdebstrap --mode=root --variant=minbase --include=eatmydata "$codename" "$base" "deb $mirror $codename main" \
    >"$scratch/mmdebstrap.log" 2>&1 \
    || { tail -n 30 "$scratch/mmdebstrap.log" >&2; fail "mmdebstrap cannot make a $codename chroot from $mirror"; }
made=$SECONDS
piuparts --existing-chroot "$base" --hard-link --distribution "$codename" --mirror "$mirror main" \
    --tmpdir "$scratch/piuparts" --no-upgrade-test --skip-logrotatefiles-test "$deb" >"$scratch/piuparts.log" 2>&1 \
    || { tail -n 60 "$scratch/piuparts.log" >&2; fail "piuparts finds fault with installing or purging the package"; }
echo "piuparts installs and purges the package in a fresh $codename from $mirror (chroot $((made - start)) s, test $((SECONDS - made)) s):"
grep -E ' INFO: PASS:' "$scratch/piuparts.log"
rm -rf --one-file-system "$base"

echo "The package installs the program, its menu entry, its description and its icons; lintian and piuparts accept it."
