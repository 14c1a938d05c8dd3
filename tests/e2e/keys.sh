#!/usr/bin/env bash
# Every key a clerk presses does what the window shows: a table of windows and keys, pressed for real
# on a virtual X server with the Brazilian layout, against the demo data. Each row is checked by what
# the database holds, what the server logged, which windows are open or what the status bar reads on
# the screen, never by the program's own state. The rows run in order, each in the state the earlier
# ones left.
#
#   tests/e2e/keys.sh PROGRAM SOURCE_DIR
set -euo pipefail

program="$1"
source_dir="$2"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v tesseract >/dev/null || fail "tesseract is missing: run scripts/deps"

e2e_start_database "$source_dir"
# A party whose by-code look reads as not found: it has no name.
value "insert into par (parcod, pardes, parsit) values (990, '', 'A')" >/dev/null
e2e_log_statements
e2e_start_display
e2e_brazilian_keyboard
e2e_start_program "$program"

first_of_month="$(date +%Y-%m-01)"
today="$(date +%Y-%m-%d)"
client_101_invoices="$(value "select count(*) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"
by_code="select pardes as descrição, parfan as fantasia from par where parcod =[$]1"

# --- what a row can check ---------------------------------------------------------------------------

open_window() { wait_until 1 windows_named "$1"; }
closed_window() { wait_until 0 windows_named "$1"; }
# Nothing more is opened for a while: what a late second lookup would do.
stays_closed() {
    sleep 2
    [[ "$(windows_named "$1")" == 0 ]] || fail "a window «$1» opened by itself"
}
orders() { wait_for "select count(*) from pv" "$1"; }
# How many invoices the newest order names in its remarks ("Notas Agrupadas - 88, 95, ").
newest_order_names() {
    wait_for "select array_length(string_to_array(trim(trailing ', ' from substr(pvobsnf, 19)), ', '), 1) from pv order by pvcod desc limit 1" "$1"
}
# The row ran one selection, with these parameters and with the period's lines or without.
selection() {
    local parameters="$1" period="$2" n=$((selections_before + 1))
    wait_until "$n" selections
    local last
    last="$(logged_statements | awk -F'\t' 'tolower($1) ~ /[|] from nf / { s = $0 } END { print s }')"
    [[ "${last#*$'\t'}" == "$parameters" ]] || fail "selection $n ran with «${last#*$'\t'}», not «$parameters»"
    case "$period" in
        exit) [[ "$last" == *"and date(nfdtsai) between \$1 and \$2"* ]] || fail "selection $n has no exit-date period: $last" ;;
        none) [[ "$last" != *"date("* ]] || fail "selection $n has a period: $last" ;;
    esac
}
no_lookup_by_code_of() {
    [[ "$(logged_statements | awk -F'\t' -v p="$by_code" -v c="\$1 = '$1'" 'tolower($1) ~ p && $2 == c { n++ } END { print n + 0 }')" == 0 ]] ||
        fail "the code $1 chosen in the list was looked up by code afterwards"
}
# The first panel of the status bar, as the clerk reads it: the screen's text, read by OCR.
status_bar_reads() {
    local expected="$1" got=""
    for _ in $(seq 1 25); do
        import -window "$window" "$e2e_work/window.png"
        local height
        height="$(identify -format '%h' "$e2e_work/window.png")"
        convert "$e2e_work/window.png" -crop 250x20+0+$((height - 20)) -resize 300% -colorspace Gray "$e2e_work/status.png"
        got="$(tesseract "$e2e_work/status.png" - --psm 7 2>/dev/null | tr -d '\n')"
        [[ "$got" == "$expected"* ]] && return 0
        sleep 0.2
    done
    fail "the status bar reads «$got», not «$expected…»"
}

# --- the table ----------------------------------------------------------------------------------------

# row WINDOW WHAT CHECK KEY...: presses the keys in the window and waits for the check. "@title"
# clicks the first column's title (its middle, 10 pixels in and a few below the grid's top) and
# "@grid" a cell of the list.
rows=0
row() {
    local in="$1" what="$2" check="$3"
    shift 3
    [[ "$(windows_named "$in")" == 1 ]] || fail "row «$what»: no window «$in» to press keys in"
    selections_before="$(selections)"
    for key in "$@"; do
        case "$key" in
            @title) xdotool mousemove --window "$window" 10 146 click 1 ;;
            @grid) xdotool mousemove --window "$window" 300 180 click 1 ;;
            *) xdotool key "$key" ;;
        esac
        sleep 0.08
    done
    eval "$check"
    rows=$((rows + 1))
    printf 'e2e: %-26s | %-48s | %s\n' "$in" "$*" "$what"
}

# The focus starts in the period type.
row Quelvar "a letter picks the exit date and the list keeps the period" \
    "selection \"\\\$1 = '$first_of_month', \\\$2 = '$today', \\\$3 = '101'\" exit" \
    s Tab Tab Tab Tab 1 0 1 alt+s
row Quelvar "Ctrl+A and a new code list the new client" \
    "selection \"\\\$1 = '$first_of_month', \\\$2 = '$today', \\\$3 = '102'\" exit" \
    ctrl+a 1 0 2 alt+s
row Quelvar "any date, client 101: Selecionar leaves the focus in the code" \
    "selection \"\\\$1 = '101'\" none" \
    ctrl+a 1 0 1 shift+Tab space alt+s
row Quelvar "the space bar ticks rows in the grid" "status_bar_reads '2 notas marcadas'" \
    Tab Tab Tab Tab space Down Down space
row Quelvar "Alt+P shows the preview" "open_window 'Prévia do pedido'" alt+p
row "Prévia do pedido" "Alt+F closes it, nothing written" "closed_window 'Prévia do pedido'; orders 0" alt+f
row Quelvar "Alt+P again" "open_window 'Prévia do pedido'" alt+p
row "Prévia do pedido" "Escape closes it, nothing written" "closed_window 'Prévia do pedido'; orders 0" Escape
row Quelvar "Alt+P again" "open_window 'Prévia do pedido'" alt+p
row "Prévia do pedido" "Alt+G writes the order of the two ticked invoices" \
    "orders 1; newest_order_names 2; open_window 'Mensagem de Informação'" alt+g
row "Mensagem de Informação" "Alt+O answers OK" "closed_window 'Mensagem de Informação'" alt+o
row Quelvar "one click on the first title ticks all the list read again; Alt+G asks" \
    "open_window 'Mensagem de Confirmação'" @title alt+g
row "Mensagem de Confirmação" "N answers Não: nothing written" "closed_window 'Mensagem de Confirmação'; orders 1" n
row Quelvar "Alt+G asks again" "open_window 'Mensagem de Confirmação'" alt+g
row "Mensagem de Confirmação" "Alt+N answers Não: nothing written" "closed_window 'Mensagem de Confirmação'; orders 1" alt+n
row Quelvar "Alt+G asks again" "open_window 'Mensagem de Confirmação'" alt+g
row "Mensagem de Confirmação" "S answers Sim: a second order of every invoice" \
    "orders 2; newest_order_names $client_101_invoices; open_window 'Mensagem de Informação'" s
row "Mensagem de Informação" "O answers OK" "closed_window 'Mensagem de Informação'" o
row Quelvar "Ctrl+A in the grid ticks all; Alt+G asks" "open_window 'Mensagem de Confirmação'" @grid ctrl+a alt+g
row "Mensagem de Confirmação" "Alt+S answers Sim: a third order of every invoice" \
    "orders 3; newest_order_names $client_101_invoices; open_window 'Mensagem de Informação'" alt+s
row "Mensagem de Informação" "Enter answers OK" "closed_window 'Mensagem de Informação'" Return
row Quelvar "the space bar in the code box opens the search" "open_window Buscar" \
    shift+Tab shift+Tab shift+Tab shift+Tab space
row Buscar "the party without a name chosen: one search, no lookup after it" \
    "closed_window Buscar; stays_closed Buscar; no_lookup_by_code_of 990" 9 9 0 Return
row Quelvar "Alt+S lists the chosen party" "selection \"\\\$1 = '990'\" none" alt+s
row Quelvar "the space bar opens the search again" "open_window Buscar" space
row Buscar "a named party chosen: no lookup after it" \
    "closed_window Buscar; stays_closed Buscar; no_lookup_by_code_of 103" 1 0 3 Return
row Quelvar "Alt+S lists it" "selection \"\\\$1 = '103'\" none" alt+s

kill "$program_pid" 2>/dev/null || true
printf 'e2e: %s rows of windows and keys\n' "$rows"
