#!/usr/bin/env bash
# What the clerk sees of earlier orders, and what leaves the screen: two of client 101's invoices are
# grouped; the list read again shows the new order's number in their "Pedido" column (read off the
# screen), "Só não agrupadas" hides them, the rest go to the preview, and Ctrl+C there puts it on the
# clipboard, read back with xclip. Real key presses on a virtual X server.
#
#   tests/e2e/column_and_copy.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v tesseract >/dev/null && command -v xclip >/dev/null || fail "tesseract or xclip is missing: run scripts/deps"
e2e_start_with_demo_data "$1" "$2"

listed="$(value "select count(*) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"

# Any date, client 101 listed; "Selecionar" leaves the focus in the code, four Tabs on is the grid, and the
# space bar ticks the first two invoices.
xdotool key --delay 60 Tab Tab Tab space Tab
xdotool type --delay 60 101
xdotool key --delay 150 Tab Return
sleep 1
xdotool key --delay 100 Tab Tab Tab Tab space Down space alt+g
wait_for "select count(*) from pv" 1
order="$(value "select max(pvcod) from pv")"
wait_until 1 windows_named "Mensagem de Informação"
xdotool key Return
wait_until 0 windows_named "Mensagem de Informação"

# The "Pedido" column of the first two rows, read off the screen once the list read again has it.
column_reads() {
    import -window "$window" "$e2e_work/window.png"
    # The grid starts below the title panel (33) and the selection (104), under its titles; the column
    # stands after the 18 pixels of the tick column.
    convert "$e2e_work/window.png" -crop 70x36+19+156 -resize 400% -colorspace Gray "$e2e_work/column.png"
    tesseract "$e2e_work/column.png" - --psm 6 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -s ' \n' ' ' |
        sed 's/ $//'
}
wait_until "$order $order" column_reads

# Hidden, and the rest ticked with Ctrl+A in the grid and previewed.
xdotool key --delay 100 alt+a
xdotool mousemove --window "$window" 300 180 click 1
xdotool key --delay 100 ctrl+a alt+p
wait_until 1 windows_named "Prévia do pedido"
sleep 0.5
xdotool key ctrl+c
clipboard() { xclip -o -selection clipboard 2>/dev/null | head -3 | tr '\t\n' '|;'; }
wait_until "Prévia do pedido;Cliente|101 - SUPERMERCADO BOA VISTA LTDA;Notas|$((listed - 2));" clipboard
rows="$(xclip -o -selection clipboard | awk -F'\t' 'seen && NF == 11 { n++ } $1 == "Empresa" { seen = 1 } END { print n + 0 }')"
((rows > 0)) || fail "the copied preview has no lines"
xdotool key Escape
wait_until 0 windows_named "Prévia do pedido"
[[ "$(value "select count(*) from pv")" == 1 ]] || fail "the preview wrote an order"

kill "$program_pid" 2>/dev/null || true
printf 'e2e: the Pedido column shows order %s, Só não agrupadas hides it, and the preview was copied (%s lines)\n' \
    "$order" "$rows"
