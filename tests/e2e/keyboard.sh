#!/usr/bin/env bash
# The keyboard as a Brazilian clerk uses it, for real: the program on a virtual X server with the
# Brazilian layout, whose accents are dead keys, driven by real key presses. The window's accelerator
# Alt+S must select every time it is pressed: repeatedly, after a client was chosen in the search
# window, after the search window was cancelled, after an error box; and accented letters composed
# with dead keys must reach the search and the code box as the text filter makes them. What reached
# the server is read from its log of this test's database.
#
#   tests/e2e/keyboard.sh PROGRAM SOURCE_DIR
set -euo pipefail

program="$1"
source_dir="$2"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bash "$source_dir/scripts/deps"
: "${QUELVAR_PG_LOG:?the server log is needed to see the statements}"

e2e_start_database "$source_dir"
psql_in postgres -c "alter database $database set log_statement = 'all'" >/dev/null
log_start=$(($(stat -c %s "$QUELVAR_PG_LOG") + 1))
e2e_start_display
setxkbmap -layout br || fail "the Brazilian keyboard layout could not be set"
e2e_start_program "$program"

# What the server logged since the program started, the lines of a statement without the tab the log
# puts in front of them. Other tests' databases log nothing.
server_log() { tail -c +"$log_start" "$QUELVAR_PG_LOG" | tr -d '\r' | sed 's/^\t//'; }
# The invoice selection is the one statement with a line "from nf ". Only the statements this database
# logs count: other tests' failing statements reach the same log as the text under an error.
selections() {
    server_log | awk '
        /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] / { logged = ($0 ~ /LOG:  (execute|statement)/) }
        logged && $0 == "from nf " { count++ }
        END { print count + 0 }'
}
# The parameters the server got with the last statement that has a line matching the pattern (in
# lower case). A logged entry starts with its date; the lines of a statement's text follow it.
last_parameters() {
    server_log | awk -v pattern="$1" '
        /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] / {
            if (index($0, "DETAIL:  parameters: ")) {
                if (matched) found = substr($0, index($0, "parameters: ") + 12)
                next
            }
            matched = 0
        }
        tolower($0) ~ pattern { matched = 1 }
        END { print found }'
}

selected=0
# Alt+S, and the selection it must run, for the client it must run for.
select_expecting() {
    xdotool key alt+s
    selected=$((selected + 1))
    wait_until "$selected" selections
    [[ "$(last_parameters '^from nf $')" == "\$1 = '$1'" ]] ||
        fail "selection $selected was for $(last_parameters '^from nf $'), not for client $1"
}
wait_window() { wait_until "$2" windows_named "$1"; }

# Focus starts in the date kind; on to "Qualquer data", tick it, on to the client code.
xdotool key --delay 60 Tab Tab Tab space Tab
xdotool type --delay 60 101
for _ in 1 2 3; do
    select_expecting 101
done

# The space bar opens the search window; in its description column, "são j" typed with the dead
# tilde searches for the plain capitals.
xdotool key --delay 60 BackSpace BackSpace BackSpace space
wait_window Buscar 1
xdotool key --delay 80 Tab s dead_tilde a o space j
wait_until "\$1 = '%SAO%J%'" last_parameters 'like [$]1'
xdotool key Return
wait_window Buscar 0
select_expecting "$(value "select parcod from par where pardes like '%SAO J%' and parsit = 'A'")"

# A selection leaves the focus in the code box. An unknown code opens the search window on leaving
# the box; cancelled, the code stays.
xdotool key --delay 60 BackSpace BackSpace BackSpace
xdotool type --delay 60 999
xdotool key Tab
wait_window Buscar 1
xdotool key Escape
wait_window Buscar 0
select_expecting 999

# No client: the error box; answered, Alt+S works again. The code box refuses composed letters.
xdotool key --delay 60 BackSpace BackSpace BackSpace alt+s
wait_window Quelvar 2
xdotool key Return
wait_window Quelvar 1
((selected == $(selections))) || fail "a selection ran without a client"
xdotool key --delay 80 1 dead_acute e 0 dead_tilde a 1
select_expecting 101

kill "$program_pid" 2>/dev/null || true
printf 'e2e: %s selections by Alt+S, dead keys filtered\n' "$selected"
