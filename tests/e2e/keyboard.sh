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

e2e_start_database "$source_dir"
e2e_log_statements
e2e_start_display
e2e_brazilian_keyboard
e2e_start_program "$program"

selected=0
# Alt+S, and the selection it must run, for the client it must run for.
select_expecting() {
    xdotool key alt+s
    selected=$((selected + 1))
    wait_until "$selected" selections
    [[ "$(last_logged_parameters '[|] from nf ')" == "\$1 = '$1'" ]] ||
        fail "selection $selected was for $(last_logged_parameters '[|] from nf '), not for client $1"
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
wait_until "\$1 = '%SAO%J%'" last_logged_parameters 'like [$]1'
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
