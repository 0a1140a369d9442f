# Sourced by run.sh and test.sh: installs the Debian packages that are missing, then configures
# and builds one CMake preset. Needs Debian 12 (bookworm) or a compatible system.

# What building the program needs, and its tests' helpers (libfuse3-dev for the slow cards,
# libtag1-dev for a second reader of the songs' tags).
build_packages=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libtag1-dev zlib1g-dev
    libfuse3-dev)

# Installs the named packages that are not installed yet; apt-get through sudo where not root.
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds the preset given (default or asan).
build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}
