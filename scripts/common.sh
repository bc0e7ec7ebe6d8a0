# Shared by scripts/test, scripts/run and scripts/bench: install what
# deps.txt lists and is missing, then configure and build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KW_BUILD_DIR:-$ROOT/build}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

kw_install_deps() {
    local missing=()
    local pkg
    while read -r pkg; do
        pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$ROOT/scripts/deps.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        $SUDO apt-get update -q
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

kw_build() {
    # The cache's other settings come with the compile commands (CMakeLists.txt).
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KW_CMAKE_ARGS:-} >/dev/null
    # Ninja 1.11 keeps an object whose compile read a header before a change
    # (a merge or an edit while the build runs) and wrote it after: the
    # object is newer than the header. A program linked from both texts
    # mixes two layouts of a class, and an inline destructor of the old one
    # runs on an object of the new one. Files changed since the build began
    # are touched, so that what was compiled from them is built again.
    local stamp changed pass
    stamp=$(mktemp)
    for pass in 1 2 3; do
        touch "$stamp"
        cmake --build "$BUILD" -j "${KW_JOBS:-$(nproc)}"
        changed=$(cd "$ROOT" && git ls-files -z --cached --others --exclude-standard 2>/dev/null \
            | xargs -0 -r sh -c 'find "$@" -maxdepth 0 -newer "$0" -print 2>/dev/null' "$stamp" || true)
        [ -n "$changed" ] || break
        echo "changed during the build, built again:" $changed
        (cd "$ROOT" && printf '%s\n' "$changed" | xargs -r -d '\n' touch)
    done
    rm -f "$stamp"
}
