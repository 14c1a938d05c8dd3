#!/usr/bin/env bash
# A clerk lists client 101, ticks every invoice, empties the client code box and presses Alt+G: the
# order is written, so the program must say so and must not leave the invoices ticked for a second,
# identical order. Through the real program on a virtual X server, with real key presses.
#
#   tests/e2e/order_reported.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start_with_demo_data "$1" "$2"

information="Mensagem de Informação"
# The standard error box carries the program's title, as the main window does.
wait_window() { wait_until "$2" windows_named "$1"; }

e2e_list_and_tick_client_101

# Back into the code box, and its code rubbed out.
xdotool mousemove --window "$window" 75 110 click 1
xdotool key --delay 60 End BackSpace BackSpace BackSpace
xdotool key alt+g

wait_for "select count(*) from pv" 1
wait_window "$information" 1
[[ "$(windows_named Quelvar)" == 1 ]] || fail "an error box stands beside the success message"
xdotool key Return
wait_window "$information" 0

# The list was read again and nothing is ticked: Alt+G only says so.
xdotool key alt+g
wait_window "$information" 1
xdotool key Return
wait_window "$information" 0
[[ "$(value "select count(*) from pv")" == 1 ]] || fail "a second order was written from the same invoices"

kill "$program_pid" 2>/dev/null || true
printf 'e2e: the order was reported as written and could not be written twice\n'
