#!/bin/sh
# The Debian package end to end, without installing it on this machine:
# built with CPack from a build tree, checked with lintian,
# desktop-file-validate and appstreamcli (their errors fail the test),
# unpacked into a temporary root and run from there with private per-user
# and runtime folders: the service and the virtual mouse complete a
# read-back, and the configuration window (offscreen) finds its skin and
# strings through the command link. The layout: the suite's commands in
# /usr/bin, the programs under their own names in /usr/lib/tx90r4, their
# data in /usr/share/tx90r4, no system-wide autostart entry, MIT licence. Prints the installed size and the time
# from the service's start to its read-back beside the build tree's.
#   tests/package/run.sh BUILD_DIR HELPER_DIR
set -eu
build=$(cd "$1" && pwd)
helpers=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}
# Polls (for another process, up to 60 s) until the command succeeds.
until_true() {
    i=0
    while ! "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 6000 ] || return 1
        sleep 0.01
    done
}

# ---- the package and its checks ---------------------------------------
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^E: ' "$work/lintian.log" >&2; then
    fail "lintian reports errors"
fi
desktop-file-validate "$root"/usr/share/applications/*.desktop ||
    fail "desktop-file-validate reports errors"
grep -qx 'StartupWMClass=TX90R4' "$root"/usr/share/applications/org.example.tx90r4.desktop ||
    fail "the menu entry does not name the window's class"
grep -qx 'Exec=tx90r4-config' "$root"/usr/share/applications/org.example.tx90r4.desktop ||
    fail "the menu entry does not start tx90r4-config"
[ ! -e "$root/etc/xdg/autostart" ] || fail "the package starts something for every user"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "appstreamcli validate reports errors"; }
grep -q '<project_license>MIT</project_license>' "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not say MIT"
grep -qx 'License: MIT' "$root"/usr/share/doc/tx90r4/copyright || fail "the copyright file does not say MIT"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the section is not utils"
for file in usr/lib/udev/rules.d/70-tx90r4.rules \
    usr/share/icons/hicolor/scalable/apps/tx90r4.svg usr/share/icons/hicolor/48x48/apps/tx90r4.png \
    usr/share/tx90r4/Strings.xml usr/share/tx90r4/Mouse.ini usr/share/tx90r4/skins/skin_main.ini \
    usr/share/kwin/scripts/tx90r4focus/metadata.json \
    usr/share/kwin/scripts/tx90r4focus/contents/code/main.js \
    usr/share/gnome-shell/extensions/tx90r4-focus@tx90r4.example.org/metadata.json \
    usr/share/gnome-shell/extensions/tx90r4-focus@tx90r4.example.org/extension.js; do

    [ -s "$root/$file" ] || fail "$file is missing"
done
# Nothing architecture-independent in the program folder but links.
for file in "$root"/usr/lib/tx90r4/*; do
    [ -L "$file" ] || [ -x "$file" ] || fail "$file is data outside /usr/share/tx90r4"
done
for pair in tx90r4-service=calvane tx90r4-config=TX90R4 tx90r4-tray=lumet \
    tx90r4-vmouse=tx90r4-vmouse tx90r4ctl=tx90r4ctl; do
    command=${pair%%=*}
    program=${pair#*=}
    [ -x "$root/usr/lib/tx90r4/$program" ] || fail "the program folder has no $program"
    [ "$(readlink -f "$root/usr/bin/$command")" = "$(readlink -f "$root/usr/lib/tx90r4/$program")" ] ||
        fail "$command does not run $program"
    "$root/usr/bin/$command" --version | grep -q " [0-9]" ||
        fail "$command --version does not answer"
    [ -s "$root/usr/share/man/man1/$command.1.gz" ] || fail "$command has no manual page"
done
for old in calvane TX90R4 lumet; do
    [ ! -e "$root/usr/bin/$old" ] || fail "/usr/bin/$old still there"
done
# The launcher of Piper and ratbagctl, its manual page and its menu entry.
"$root/usr/bin/tx90r4-ratbag" --help | grep -q "^usage: tx90r4-ratbag" ||
    fail "tx90r4-ratbag --help does not answer"
[ -s "$root/usr/share/man/man1/tx90r4-ratbag.1.gz" ] || fail "tx90r4-ratbag has no manual page"
grep -q "^Exec=tx90r4-ratbag piper$" "$root/usr/share/applications/tx90r4-piper.desktop" ||
    fail "the Piper menu entry is missing"

# ---- the programs, run from a program folder ---------------------------
# Prints the milliseconds from the service's start to its read-back: the
# programs of a folder, the service by the given name.
readback_ms() {
    bin="$1"
    home="$work/home-$2"
    service_program="$3"
    mkdir -p "$home/config/TX90R4/GamingMouse" "$home/run"
    chmod 700 "$home/run"
    printf '[Setting]\r\nTrayEnabled=0\r\n' >"$home/config/TX90R4/GamingMouse/Mouse.ini"
    export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_STATE_HOME="$home/state"
    "$bin/tx90r4-vmouse" --memory "$home/vmouse.bin" 2>"$home/vmouse.log" &
    mouse=$!
    pids="$pids $mouse"
    until_true "$bin/tx90r4-vmouse" dump || fail "the virtual mouse does not answer"
    "$helpers/tx_readback_watch" >"$home/watch.out" &
    watch=$!
    pids="$pids $watch"
    until_true grep -q ready "$home/watch.out" || fail "the stand-in window does not listen"
    start=$(date +%s%N)
    "$bin/$service_program" --hid virtual 2>"$home/calvane.log" &
    service=$!
    pids="$pids $service"
    until_true grep -q read-back "$home/watch.out" ||
        { cat "$home/calvane.log" "$home/vmouse.log" >&2; fail "no read-back from $bin"; }
    end=$(date +%s%N)
    kill "$service" "$mouse"
    wait "$service" "$mouse" "$watch" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}

# The unpacked tree and the build tree, alternately; the faster of two runs.
best_pkg=""
best_build=""
for run in 1 2; do
    ms=$(readback_ms "$root/usr/bin" "pkg$run" tx90r4-service)
    [ -z "$best_pkg" ] || [ "$ms" -lt "$best_pkg" ] && best_pkg=$ms
    ms=$(readback_ms "$build/bin" "build$run" calvane)
    [ -z "$best_build" ] || [ "$ms" -lt "$best_build" ] && best_build=$ms
done

# The configuration window from the command link, offscreen.
home="$work/home-window"
mkdir -p "$home/config" "$home/run"
chmod 700 "$home/run"
export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_STATE_HOME="$home/state"
# With no service running the window starts the package's own; its output
# goes to files, so nothing it starts keeps the test's output open.
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tx90r4.config.debug=true" \
    "$root/usr/bin/tx90r4-config" >"$home/window.out" 2>"$home/window.log" &
window=$!
pids="$pids $window"
until_true "$root/usr/bin/tx90r4ctl" find "TX90R4 Gaming Mouse" ||
    { cat "$home/window.log" >&2; fail "the configuration window does not open"; }
until_true "$root/usr/bin/tx90r4ctl" find "TX90R4calvane" ||
    { cat "$home/window.log" >&2; fail "the configuration window did not start the service"; }
"$root/usr/bin/tx90r4ctl" post "TX90R4 Gaming Mouse" 0x10 >/dev/null
wait "$window" || true
# The service the window started ends with its tray companion.
"$root/usr/bin/tx90r4ctl" post "TX90R4calvane" 0x10 >/dev/null || true
until_true sh -c "! '$root/usr/bin/tx90r4ctl' find TX90R4calvane" ||
    fail "the service the window started does not end"
line=$(grep 'program folder' "$home/window.log" || true)
echo "configuration window: $line"
case "$line" in
*"program folder $root/usr/lib/tx90r4/, face "[1-9]*x[1-9]*", font \"DejaVu Sans\""*) ;;
*) cat "$home/window.log" >&2; fail "the configuration window did not find its skin and strings" ;;
esac

# ---- figures --------------------------------------------------------------
installed=$(dpkg-deb -f "$deb" Installed-Size)
unpacked=$(du -sk "$root" | cut -f1)
# What the package says it takes is what its files take, within 1 %.
[ $((100 * installed)) -le $((101 * unpacked)) ] && [ $((100 * installed)) -ge $((99 * unpacked)) ] ||
    fail "Installed-Size says $installed KiB, the unpacked files take $unpacked KiB"
build_kib=$(du -sk "$build/bin" | cut -f1)
echo "installed size: package $installed KiB, build tree program folder $build_kib KiB"
echo "start to read-back: package $best_pkg ms, build tree $best_build ms"
awk -v p="$installed" -v b="$build_kib" -v tp="$best_pkg" -v tb="$best_build" 'BEGIN {
    printf "BENCH package_installed_size_vs_build %.1f %% target <= 105\n", 100 * p / b
    printf "BENCH package_readback_vs_build %.1f %% target <= 105\n", 100 * tp / tb
}'
echo "package test: passed"
