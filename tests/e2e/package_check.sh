#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the build, unpacked into a throwaway
# folder, and the unpacked program started on a virtual X server against the throwaway server that
# scripts/test started, until its window shows. Then the client search on an empty client table
# brings up the message window, which must ask for a taskbar entry and flash its urgency hint.
#
#   tests/e2e/package_check.sh BUILD_DIR
set -euo pipefail

build="$1"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

say() { printf 'package: %s\n' "$*"; }

# The package, in a folder of its own so that nothing of it lands in the build.
cpack --config "$build/CPackConfig.cmake" -B "$e2e_work/cpack" >"$e2e_work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$e2e_work/cpack.log")"
deb="$(find "$e2e_work/cpack" -maxdepth 1 -name 'quelvar_*_amd64.deb' | head -n 1)"
[[ -n "$deb" ]] || fail "CPack made no quelvar_<version>_amd64.deb: $(cat "$e2e_work/cpack.log")"
say "built $(basename "$deb")"
depends="$(dpkg-deb --field "$deb" Depends)"
say "depends: $depends"
# Computed from the binary, not only the ones written by hand.
for library in libpq5 libqt6widgets6 libqt6svg6 libc6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "the dependencies lack $library"
done

dpkg-deb -x "$deb" "$e2e_work/root"
program="$e2e_work/root/usr/bin/quelvar"
[[ -x "$program" ]] || fail "the package holds no usr/bin/quelvar"
[[ -s "$e2e_work/root/usr/share/doc/quelvar/copyright" ]] || fail "the package holds no copyright file"

# The host schema without any client: the client search then has nothing to list.
e2e_start_database
e2e_start_display
e2e_start_program "$program"
say "the unpacked program's window is shown: $(xwininfo -id "$window" | awk '/Width|Height/ {printf "%s%s ", $1, $2}')"
import -window "$window" "$e2e_work/window.png" 2>/dev/null && cp "$e2e_work/window.png" "${TMPDIR:-/tmp}/quelvar-package-window.png" &&
    say "its picture: ${TMPDIR:-/tmp}/quelvar-package-window.png"

# Focus starts in the date kind; on to the client code, where the space bar opens the search.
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
