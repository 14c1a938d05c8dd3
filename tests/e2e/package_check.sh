#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the build, checked by lintian (no error and
# no warning), unpacked into a throwaway folder: its manual page, documentation, desktop entry and icon,
# and one version for the package and the program. The unpacked program is started on a virtual X
# server against the throwaway server that scripts/test started, until its window shows, of the class
# its desktop entry names. Then the client search on an empty client table brings up the message
# window, which must ask for a taskbar entry and flash its urgency hint.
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

# Informational tags are shown; an error or a warning fails (the README says why each kept tag stays).
lintian --fail-on error,warning --display-info "$deb" >"$e2e_work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$e2e_work/lintian.log")"
say "lintian: no error, no warning"
sed 's/^/package: lintian: /' "$e2e_work/lintian.log"

dpkg-deb -x "$deb" "$e2e_work/root"
root="$e2e_work/root"
program="$root/usr/bin/quelvar"
[[ -x "$program" ]] || fail "the package holds no usr/bin/quelvar"
doc="$root/usr/share/doc/quelvar"
for file in copyright changelog.Debian.gz guia.md; do
    [[ -s "$doc/$file" ]] || fail "the package's documentation lacks $file"
done
[[ ! -e "$doc/README.md" ]] || fail "the package ships the developers' README"

# One version: the package's is the program's with the package's revision after it.
version="$("$program" --version)"
[[ "$(dpkg-deb --field "$deb" Version)" == "${version#quelvar }-"* ]] ||
    fail "the package is $(dpkg-deb --field "$deb" Version), the program says $version"
[[ "$(zcat "$doc/changelog.Debian.gz" | head -1)" == "quelvar ($(dpkg-deb --field "$deb" Version)) "* ]] ||
    fail "the changelog begins with $(zcat "$doc/changelog.Debian.gz" | head -1)"
say "version: $(dpkg-deb --field "$deb" Version) ($version)"

# The manual page as man shows it: its name line and the synopsis that --help begins with.
page="$(MANWIDTH=100 man -l "$root/usr/share/man/man1/quelvar.1.gz" 2>"$e2e_work/man.log" | col -b)" ||
    fail "man -l failed: $(cat "$e2e_work/man.log")"
[[ -z "$(cat "$e2e_work/man.log")" ]] || fail "man warns: $(cat "$e2e_work/man.log")"
grep -q '^ *quelvar - agrupa as notas fiscais de um cliente em um pedido de venda$' <<<"$page" ||
    fail "the manual page has no name line: $page"
synopsis="$(awk '/^SINOPSE/ {getline; print; exit}' <<<"$page" | sed 's/^ *//')"
usage="$("$program" --help | head -1)"
[[ -n "$synopsis" && "Uso: $synopsis" == "$usage" ]] || fail "the synopsis «$synopsis» is not the usage «$usage»"
say "manual page: $synopsis"

# The desktop entry, hidden from menus, and its icon.
entry="$root/usr/share/applications/quelvar.desktop"
[[ -s "$entry" ]] || fail "the package holds no desktop entry"
grep -qx 'NoDisplay=true' "$entry" || fail "the desktop entry shows in menus"
grep -qx 'Icon=quelvar' "$entry" || fail "the desktop entry names another icon"
[[ -s "$root/usr/share/icons/hicolor/scalable/apps/quelvar.svg" ]] || fail "the package holds no icon in hicolor"

# The host schema without any client: the client search then has nothing to list.
e2e_start_database
e2e_start_display
e2e_start_program "$program"
say "the unpacked program's window is shown: $(xwininfo -id "$window" | awk '/Width|Height/ {printf "%s%s ", $1, $2}')"
# The desktop finds the entry, and its icon, by the window's class.
class="$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
grep -qx "StartupWMClass=$class" "$entry" || fail "the window's class is «$class», the desktop entry names another"
say "window class: $class"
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
