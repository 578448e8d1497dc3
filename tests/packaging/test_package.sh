#!/bin/sh
# Installs the build into a scratch root (cmake --install with DESTDIR), checks what landed there, starts the
# installed launcher headless and checks the data folder it makes; then builds the .deb, checks its Depends
# against the libraries the binaries link, runs lintian on it, unpacks it into a second root and starts the
# launcher from there.
#
# A check whose tool is missing is skipped, said on a "SKIP   :" line, and the script then ends with 77 (after
# every other check passed), which CTest reports as skipped rather than passed.
#
# Usage: test_package.sh BUILD_DIR
set -eu

build=$1
scratch=$(mktemp -d)
pid=
cd "$scratch"

cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

skipped=0
skip() {
    printf 'SKIP   : %s\n' "$*"
    skipped=$((skipped + 1))
}

# Ends the script: 77 when some check was skipped.
finish() {
    if [ "$skipped" -gt 0 ]; then
        echo "package checks passed, $skipped skipped"
        exit 77
    fi
    echo "package checks passed"
    exit 0
}

# --- install into a scratch root ------------------------------------------------------------------
root="$scratch/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

for f in bin/zelinto bin/criar_banco bin/tvsql lib/zelinto/zelinto; do
    [ -x "$root/usr/$f" ] || fail "not installed as an executable: usr/$f"
done
for f in share/applications/zelinto.desktop share/metainfo/io.github.zelinto.Zelinto.metainfo.xml \
    share/icons/hicolor/scalable/apps/zelinto.svg share/zelinto/zelinto-autostart.desktop; do
    [ -f "$root/usr/$f" ] || fail "not installed: usr/$f"
done
# The autostart entry is offered, never switched on for every user.
[ ! -e "$root/etc/xdg/autostart" ] || fail "autostart entry installed system-wide"

# Each PNG must really have the size of its hicolor folder (width and height are bytes 16-23, big endian).
for size in 16 32 48 128; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/zelinto.png"
    [ -f "$png" ] || fail "icon missing: $png"
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    [ "$dims" = "0 0 0 $size 0 0 0 $size" ] || fail "${size}x${size} icon has header bytes '$dims'"
done

# The entries must point at what was installed: the launcher on the PATH and the icon's name.
desktop="$root/usr/share/applications/zelinto.desktop"
for entry in "$desktop" "$root/usr/share/zelinto/zelinto-autostart.desktop"; do
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_cmd" ] || fail "$entry: Exec=$exec_cmd is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: no icon named '$icon'"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    else
        skip "desktop-file-validate: $entry not validated (Debian package desktop-file-utils)"
    fi
done
metainfo="$root/usr/share/metainfo/io.github.zelinto.Zelinto.metainfo.xml"
grep -q '<launchable type="desktop-id">zelinto.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch zelinto.desktop"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
else
    skip "appstreamcli: metainfo not validated (Debian package appstream)"
fi

# The manual pages, the documents Debian asks for, and the user guide with every picture it shows.
doc="$root/usr/share/doc/zelinto"
for f in share/man/man1/zelinto.1.gz share/man/man1/criar_banco.1.gz share/man/man1/tvsql.1.gz \
    share/doc/zelinto/copyright share/doc/zelinto/changelog.gz share/doc/zelinto/guia.html \
    share/doc-base/zelinto-guia; do
    [ -f "$root/usr/$f" ] || fail "not installed: usr/$f"
done
pictures=$(grep -o '<img src="[^"]*"' "$doc/guia.html" | sed 's/^<img src="//; s/"$//')
[ -n "$pictures" ] || fail "the installed guide shows no pictures"
for picture in $pictures; do
    [ -f "$doc/$picture" ] || fail "the installed guide shows $picture, which is not installed beside it"
done

# --- the launcher ---------------------------------------------------------------------------------
home="$scratch/casa do usuário"
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

# Starts a launcher in the background with the given XDG_DATA_HOME ('-' for unset); output in $out.
start_launcher() {
    launcher=$1
    out="$scratch/launcher.out"
    : >"$out"
    if [ "$2" = - ]; then
        env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
            ZELINTO_REPORT_SHOWN=1 "$launcher" >"$out" 2>&1 &
    else
        env HOME="$home" XDG_DATA_HOME="$2" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
            ZELINTO_REPORT_SHOWN=1 "$launcher" >"$out" 2>&1 &
    fi
    pid=$!
}

# Waits (bounded) for the program's first paint, then ends it. Fails if it exits or never shows.
expect_shown() {
    tries=0
    until grep -q '^shown ' "$out"; do
        kill -0 "$pid" 2>/dev/null || { cat "$out" >&2; fail "$1: the program ended before showing"; }
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || { cat "$out" >&2; fail "$1: the program did not show within 30 s"; }
        sleep 0.1
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

# Runs the installed tvsql in a data folder.
tvsql_in() {
    (cd "$1" && "$root/usr/bin/tvsql" "$2")
}

expect_empty_database() {
    [ -f "$1/tv.mdb" ] || fail "no tv.mdb in $1"
    for table in tv canais; do
        # tvsql prints the column names, then one line per row.
        listing=$(tvsql_in "$1" "SELECT * FROM $table") || fail "tv.mdb in $1 has no table $table"
        [ "$(printf '%s\n' "$listing" | wc -l)" -eq 1 ] || fail "table $table in $1 is not empty: $listing"
    done
    leftovers=$(find "$1" -name 'tv.mdb.*')
    [ -z "$leftovers" ] || fail "leftover files in $1: $leftovers"
}

launcher="$root/usr/bin/zelinto"

# First run with an explicit XDG_DATA_HOME (path with spaces): folder and empty database appear.
data_home="$home/dados locais"
start_launcher "$launcher" "$data_home"
expect_shown "first run"
expect_empty_database "$data_home/zelinto"

# A later run keeps the user's database as it is.
tvsql_in "$data_home/zelinto" "INSERT INTO canais (canal) VALUES ('Canal de teste')" ||
    fail "could not add a channel with the installed tvsql"
start_launcher "$launcher" "$data_home"
expect_shown "second run"
kept=$(tvsql_in "$data_home/zelinto" "SELECT canal FROM canais" | tail -n 1)
[ "$kept" = "Canal de teste" ] || fail "the second run did not keep the database (canais: '$kept')"

# Unset or relative XDG_DATA_HOME: the default under HOME.
for value in - relativo; do
    rm -rf "$home/.local"
    start_launcher "$launcher" "$value"
    expect_shown "XDG_DATA_HOME=$value"
    expect_empty_database "$home/.local/share/zelinto"
done
[ ! -e "$scratch/relativo" ] || fail "a relative XDG_DATA_HOME was used"

# A data folder that cannot be made: a clear message, a failing status, and the program never started.
: >"$scratch/um arquivo"
status=0
env HOME="$home" XDG_DATA_HOME="$scratch/um arquivo" ZELINTO_REPORT_SHOWN=1 QT_QPA_PLATFORM=offscreen \
    "$launcher" >"$scratch/blocked.out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "launcher succeeded without a data folder"
grep -q 'não foi possível criar a pasta de dados' "$scratch/blocked.out" ||
    fail "no message for the missing data folder: $(cat "$scratch/blocked.out")"
! grep -q '^shown ' "$scratch/blocked.out" || fail "the program started without a data folder"

# --- starts that open no window -------------------------------------------------------------------
# Help and the version are printed at once, without a desktop too; a session without one is told in
# Portuguese. None of them makes the data folder. (A bound, so that a launcher that starts the program anyway
# fails here instead of hanging.)
rm -rf "$home/.local"
for arg in --help -h --version; do
    for session in offscreen none; do
        status=0
        if [ "$session" = none ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$home" \
                timeout 30 "$launcher" "$arg" >"$scratch/options.out" 2>&1 || status=$?
        else
            env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
                timeout 30 "$launcher" "$arg" >"$scratch/options.out" 2>&1 || status=$?
        fi
        [ "$status" -eq 0 ] || fail "zelinto $arg ($session) ended with status $status: $(cat "$scratch/options.out")"
        case $arg in
        --version) expected='^Zelinto [0-9]' ;;
        *) expected='--bandeja' ;;
        esac
        grep -q -- "$expected" "$scratch/options.out" ||
            fail "zelinto $arg ($session) printed: $(cat "$scratch/options.out")"
        [ ! -e "$home/.local/share/zelinto" ] || fail "zelinto $arg ($session) made the data folder"
    done
done
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$home" ZELINTO_REPORT_SHOWN=1 \
    timeout 30 "$launcher" >"$scratch/nosession.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "launcher without a graphical session ended with status $status"
grep -q '^zelinto: Nenhuma sessão gráfica encontrada' "$scratch/nosession.out" ||
    fail "no message for the missing graphical session: $(cat "$scratch/nosession.out")"
[ ! -e "$home/.local/share/zelinto" ] || fail "the launcher made the data folder without a graphical session"
# At login the program starts in the tray.
grep -q '^Exec=zelinto --bandeja$' "$root/usr/share/zelinto/zelinto-autostart.desktop" ||
    fail "the autostart entry does not start in the tray"

# --- the Debian package ---------------------------------------------------------------------------
if ! command -v dpkg-deb >/dev/null 2>&1; then
    skip "dpkg-deb: .deb not checked"
    finish
fi
# The package is staged from the build's install script rather than through the preinstall target, so the test
# never starts a build of its own; the prefix is the one the package configuration asks for, and the binaries
# are stripped as the package configuration's CPACK_STRIP_FILES has them stripped.
config="$build/CPackConfig.cmake"
deb_prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$config")
[ "$deb_prefix" = /usr ] || fail "the package installs under '$deb_prefix', not /usr"
case $(sed -n 's/^set(CPACK_STRIP_FILES "\(.*\)")$/\1/p' "$config") in
ON | TRUE | 1) do_strip=1 ;;
*) do_strip=0 ;;
esac
(cd "$scratch" && cpack -G DEB --config "$config" -B "$scratch/deb" -D CPACK_INSTALL_CMAKE_PROJECTS= \
    -D CPACK_INSTALL_SCRIPTS="$build/cmake_install.cmake" -D CPACK_INSTALL_PREFIX="$deb_prefix" \
    -D CMAKE_INSTALL_DO_STRIP=$do_strip) \
    >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$scratch/deb" -maxdepth 1 -name 'zelinto_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no zelinto_*.deb"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/zelinto ./usr/bin/criar_banco ./usr/bin/tvsql ./usr/lib/zelinto/zelinto \
    ./usr/share/applications/zelinto.desktop ./usr/share/metainfo/io.github.zelinto.Zelinto.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/zelinto.png; do
    printf '%s\n' "$contents" | grep -q " $f\$" || fail "$f missing from the package"
done

# Every library the binaries link must come from a package the .deb depends on.
# A sanitizer build links its runtimes and more besides; it is never shipped, so it is not held to Depends.
depends=$(dpkg-deb -f "$deb" Depends)
if ! command -v readelf >/dev/null 2>&1 || ! command -v dpkg >/dev/null 2>&1; then
    echo "readelf or dpkg not found: Depends not checked against the linked libraries"
elif readelf -d "$root/usr/lib/zelinto/zelinto" | grep -q 'NEEDED.*lib[at]san\|NEEDED.*libubsan'; then
    echo "sanitizer build: Depends not checked against the linked libraries"
else
    for binary in "$root/usr/lib/zelinto/zelinto" "$root/usr/bin/criar_banco" "$root/usr/bin/tvsql"; do
        for lib in $(readelf -d "$binary" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
            case $lib in ld-linux*) continue ;; esac
            path=$(ldd "$binary" | awk -v lib="$lib" '$1 == lib { print $3; exit }')
            [ -n "$path" ] || fail "$binary: $lib not found"
            real=$(readlink -f "$path")
            # With merged /usr, dpkg may know the file under either name.
            owner=$(dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null ||
                dpkg -S "$path" 2>/dev/null) ||
                fail "$lib ($path) belongs to no package"
            package=$(printf '%s\n' "$owner" | head -n 1 | sed 's/[:,].*//')
            printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|\$\)" ||
                fail "Depends lacks $package (for $lib): $depends"
        done
    done
fi
for package in espeak-ng-data qt6-translations-l10n; do
    printf '%s\n' "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done

# --- lintian ----------------------------------------------------------------------------------------
# Debian's own checks of the package: any error or warning fails; the informational tags are listed.
if command -v lintian >/dev/null 2>&1; then
    status=0
    lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
    grep -v 'root privileges' "$scratch/lintian.log" || true
    [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in the package (listed above)"
else
    skip "lintian: the package not checked (Debian package lintian)"
fi

# The unpacked package works on its own.
debroot="$scratch/debroot"
dpkg-deb -x "$deb" "$debroot"
root=$debroot
rm -rf "$home/.local"
start_launcher "$debroot/usr/bin/zelinto" -
expect_shown "launcher from the .deb"
expect_empty_database "$home/.local/share/zelinto"

finish
