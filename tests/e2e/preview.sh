#!/usr/bin/env bash
# The preview as a clerk uses it, for real: on a virtual X server with the Brazilian layout, client
# 101's invoices are listed and all ticked, Alt+P shows the order they would make, Escape leaves it
# with nothing written and no number drawn, and Alt+G then writes the order the preview showed.
# A picture of the preview is kept beside the failure's screenshot when something fails.
#
#   tests/e2e/preview.sh PROGRAM SOURCE_DIR
set -euo pipefail

program="$1"
source_dir="$2"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_start_database "$source_dir"
e2e_start_display
e2e_brazilian_keyboard
e2e_start_program "$program"

sequence="select last_value || ' ' || is_called from pv_pvcod_seq"
sequence_before="$(value "$sequence")"

e2e_list_and_tick_client_101

xdotool key alt+p
wait_until 1 windows_named "Prévia do pedido"
preview="$(xdotool search --onlyvisible --name '^Prévia do pedido$' | head -1)"
sleep 0.5
shot="${TMPDIR:-/tmp}/quelvar-e2e-preview.png"
import -window "$preview" "$e2e_work/preview.png" || fail "the preview window could not be photographed"
# A window that shows a header, a grid of lines and buttons has many colours; a blank one has one.
colours="$(identify -format '%k' "$e2e_work/preview.png")"
if ((colours < 16)); then
    cp "$e2e_work/preview.png" "$shot"
    fail "the preview looks empty ($colours colours; picture: $shot)"
fi
[[ "$(value "select count(*) from pv")" == 0 ]] || { cp "$e2e_work/preview.png" "$shot"; fail "the preview wrote an order"; }

xdotool key Escape
wait_until 0 windows_named "Prévia do pedido"
[[ "$(value "$sequence")" == "$sequence_before" ]] || fail "the preview drew an order number"
[[ "$(value "select count(*) from pv")" == 0 ]] || fail "the preview wrote an order"

xdotool key alt+g
wait_for "select count(*) from pv" 1
sleep 0.5
xdotool key Return
wait_for "select count(*) from pvi" \
    "$(value "select count(distinct (nfiprocod, nfinfempparcod)) from nfi join nf on nfcod = nfinfcod and nfempparcod = nfinfempparcod join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"

kill "$program_pid" 2>/dev/null || true
printf 'e2e: the preview showed the order and wrote nothing; Alt+G then wrote it\n'
