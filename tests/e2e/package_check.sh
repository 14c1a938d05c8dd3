#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the build, unpacked into a throwaway
# folder, and the unpacked program started on a virtual X server against the throwaway server that
# scripts/test started, until its window shows. Then the client search on an empty client table
# brings up the message window, which must ask for a taskbar entry and flash its urgency hint.
#
#   tests/e2e/package_check.sh BUILD_DIR
set -euo pipefail

build="$1"
: "${QUELVAR_PG_HOST:?run through scripts/test}"

work="$(mktemp -d)"
database="quelvar_package_$$"
xvfb_pid=""
program_pid=""

psql_in() {
    PGPASSWORD="$QUELVAR_PG_PASSWORD" psql -X -q -v ON_ERROR_STOP=1 -h "$QUELVAR_PG_HOST" -p "$QUELVAR_PG_PORT" \
        -U "$QUELVAR_PG_USER" -d "$1" "${@:2}"
}

cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    psql_in postgres -c "drop database if exists $database with (force)" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

say() { printf 'package: %s\n' "$*"; }
fail() {
    printf 'package: %s\n' "$*" >&2
    if [[ -n "${DISPLAY:-}" ]]; then
        import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "${TMPDIR:-/tmp}/quelvar-package-failure.png" &&
            printf 'package: the screen at the failure: %s\n' "${TMPDIR:-/tmp}/quelvar-package-failure.png" >&2
    fi
    [[ -s "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

# The package, in a folder of its own so that nothing of it lands in the build.
cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$(find "$work/cpack" -maxdepth 1 -name 'quelvar_*_amd64.deb' | head -n 1)"
[[ -n "$deb" ]] || fail "CPack made no quelvar_<version>_amd64.deb: $(cat "$work/cpack.log")"
say "built $(basename "$deb")"
depends="$(dpkg-deb --field "$deb" Depends)"
say "depends: $depends"
# Computed from the binary, not only the ones written by hand.
for library in libpq5 libqt6widgets6 libqt6svg6 libc6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "the dependencies lack $library"
done

dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/quelvar"
[[ -x "$program" ]] || fail "the package holds no usr/bin/quelvar"
[[ -s "$work/root/usr/share/doc/quelvar/copyright" ]] || fail "the package holds no copyright file"

# The host schema without any client: the client search then has nothing to list.
psql_in postgres -c "create database $database template $QUELVAR_PG_TEMPLATE" >/dev/null

# A display of our own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 50); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

LANG=C.UTF-8 "$program" "$QUELVAR_PG_HOST" "$QUELVAR_PG_PORT" "$QUELVAR_PG_USER" "$QUELVAR_PG_PASSWORD" \
    "$database" 1 10 package >"$work/program.log" 2>&1 &
program_pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Quelvar$' | head -1)" ||
    fail "the unpacked program's window did not appear"
say "the unpacked program's window is shown: $(xwininfo -id "$window" | awk '/Width|Height/ {printf "%s%s ", $1, $2}')"
import -window "$window" "$work/window.png" 2>/dev/null && cp "$work/window.png" "${TMPDIR:-/tmp}/quelvar-package-window.png" &&
    say "its picture: ${TMPDIR:-/tmp}/quelvar-package-window.png"

# Focus starts in the date kind; on to the client code, where the space bar opens the search.
xdotool windowfocus --sync "$window"
# A busy machine may map the window before it takes keys.
sleep 0.5
xdotool key --delay 60 Tab Tab Tab Tab space
message="$(timeout 20 xdotool search --sync --onlyvisible --name '^Mensagem de Informação$' | head -1)" ||
    fail "the message window did not appear"

types="$(xprop -id "$message" _NET_WM_WINDOW_TYPE)"
[[ "$types" == *"= _NET_WM_WINDOW_TYPE_NORMAL"* ]] || fail "the message window is not listed as a normal window: $types"
state="$(xprop -id "$message" _NET_WM_STATE)"
[[ "$state" != *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the message window skips the taskbar: $state"
say "message window: $types; $state"

# The urgency hint (bit 8 of WM_HINTS' flags) changes with every flash, once a second.
urgency() { (($(xprop -id "$message" -f WM_HINTS 32c ' $0' WM_HINTS | awk '{print $2}') & 256)) && echo on || echo off; }
first="$(urgency)"
changed=""
for _ in $(seq 1 30); do
    sleep 0.1
    [[ "$(urgency)" != "$first" ]] && changed=1 && break
done
[[ -n "$changed" ]] || fail "the message window's urgency hint stayed $first"
say "message window's urgency hint flashes (was $first, then $(urgency))"

xdotool key Return
kill "$program_pid" 2>/dev/null || true
say "the unpacked program ran and showed its windows"
