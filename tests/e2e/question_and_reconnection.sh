#!/usr/bin/env bash
# A clerk writes an order of client 101's invoices, ticks them all again and presses Alt+G: the program
# asks whether another order should be written with them, and "Não" writes nothing. Then the link to
# the server breaks; the next Alt+G works on a new link without a restart, asks again, and "Sim" writes
# the second order. Through the real program on a virtual X server, with real key presses.
#
#   tests/e2e/question_and_reconnection.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start_with_demo_data "$1" "$2"

information="Mensagem de Informação"
question="Mensagem de Confirmação"
wait_window() { wait_until "$2" windows_named "$1"; }
# The question's buttons, clicked as a clerk with a mouse does: "Sim" and "Não" stand at the foot of
# the window's right side.
answer() {
    local box x
    box="$(xdotool search --onlyvisible --name "^$question\$" | head -1)"
    [[ "$1" == Sim ]] && x=253 || x=337
    xdotool mousemove --window "$box" "$x" 142 click 1
}
# The list read again has nothing ticked, and its first title says so: one click ticks it all.
tick_all_again() {
    xdotool mousemove --window "$window" 10 146 click 1
    sleep 0.5
}

sequence="select last_value || ' ' || is_called from pv_pvcod_seq"
e2e_list_and_tick_client_101
xdotool key alt+g
wait_for "select count(*) from pv" 1
wait_window "$information" 1
xdotool key Return
wait_window "$information" 0

sequence_before="$(value "$sequence")"
tick_all_again
xdotool key alt+g
wait_window "$question" 1
answer Não
wait_window "$question" 0
[[ "$(value "select count(*) from pv")" == 1 ]] || fail "«Não» wrote an order"
[[ "$(value "$sequence")" == "$sequence_before" ]] || fail "«Não» drew an order number"

e2e_break_programs_link
xdotool key alt+g
wait_window "$question" 1
answer Sim
wait_for "select count(*) from pv" 2
wait_window "$information" 1
xdotool key Return
wait_window "$information" 0
[[ "$(value "select count(distinct pvobsnf) from pv")" == 1 ]] || fail "the two orders name different invoices"

kill "$program_pid" 2>/dev/null || true
printf 'e2e: asked before a second order; "Não" wrote nothing, and after a broken link "Sim" wrote it\n'
