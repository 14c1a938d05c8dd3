#!/usr/bin/env bash
# A clerk waits on the server and gives up with Esc. Gerar runs against a host trigger that takes a
# second per order line: past its first second the window says that it waits, its progress bar keeps
# counting on the screen, and Esc stops the run with nothing written; the same invoices, still ticked,
# make the order once the trigger is gone. Then the server process behind the program is stopped
# (SIGSTOP), as a hung server would be: Selecionar waits, the cancel that Esc sends is never answered,
# and within a bound the program leaves that link and says so, the window alive; with the server going
# again the list is read. Last, a Selecionar that waits for a lock is given up with a click on the
# panel's Cancelar, and the server answers that cancel at once. Real keys and clicks on a virtual X
# server; what happened is read from the database, the server's log and the screen (by OCR).
#
#   tests/e2e/wait_and_cancel.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v tesseract >/dev/null || fail "tesseract is missing: run scripts/deps"

# A stopped server process is always let go again, before the database is dropped: a failed run must
# not leave one behind.
stopped=()
resume_backends() {
    if ((${#stopped[@]})); then
        kill -CONT "${stopped[@]}" 2>/dev/null || true
    fi
    stopped=()
}
trap 'resume_backends; e2e_cleanup' EXIT

e2e_start_database "$2"
e2e_log_statements
e2e_start_display
e2e_start_program "$1"

information="Mensagem de Informação"
slow_function="quelvar_e2e_slow_order_line"
listed="$(value "select count(*) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"
# An order line per product and company.
lines="$(value "select count(distinct (nfiprocod, nfinfempparcod)) from nf join opnf on opnfcod = nfopnfcod and opnfsta = 'G'
                   join nfi on nfinfcod = nfcod and nfinfempparcod = nfempparcod where nfparcod = 101")"

# --- the screen, read by OCR -------------------------------------------------------------------------
# The window's foot, from the bottom up: the status bar (19 pixels), the buttons' panel (47), over it
# the progress bar (17). The waiting panel stands centred, 24 pixels above the window's bottom edge.

shoot() { import -window "$1" "$e2e_work/shot.png"; }
# Tesseract has no Portuguese here and reads an accented letter as it likes: a text read off the
# screen is compared with the program's text as a pattern in which each accented letter stands for
# up to two characters, and every other one for itself.
as_read() {
    sed -E 's/[][\\.^$*+?(){}|]/\\&/g; s/[áàâãçéêíóôõúÁÀÂÃÇÉÊÍÓÔÕÚ]/.{0,2}/g' <<<"$1"
}
# ocr GEOMETRY PSM: the part of the last shot, enlarged, as one line of text.
ocr() {
    convert "$e2e_work/shot.png" -crop "$1" +repage -resize 300% -colorspace Gray "$e2e_work/part.png"
    tesseract "$e2e_work/part.png" - --psm "$2" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
shot_size() { identify -format '%w %h' "$e2e_work/shot.png"; }
waiting_panel_reads() {
    local w h
    read -r w h < <(shot_size)
    ocr "300x44+$((w / 2 - 150))+$((h - 68))" 7
}
progress_bar_reads() {
    local w h
    read -r w h < <(shot_size)
    ocr "200x17+$((w / 2 - 100))+$((h - 83))" 7
}
status_bar_reads() {
    local h
    read -r _ h < <(shot_size)
    ocr "250x20+0+$((h - 20))" 7
}
panel_text="Aguardando o banco de dados..."
panel_shown() { [[ "$(waiting_panel_reads)" == *"$panel_text"* ]]; }

# The middle of the waiting panel's "Cancelar" in the window, as "X Y", from where OCR finds the word.
cancel_button_at() {
    local w h left top
    read -r w h < <(shot_size)
    left=$((w / 2 - 150))
    top=$((h - 68))
    convert "$e2e_work/shot.png" -crop "300x44+$left+$top" +repage -resize 300% -colorspace Gray "$e2e_work/part.png"
    tesseract "$e2e_work/part.png" - --psm 7 tsv 2>/dev/null |
        awk -F'\t' -v left="$left" -v top="$top" '$12 == "Cancelar" {
            printf "%d %d\n", left + ($7 + $9 / 2) / 3, top + ($8 + $10 / 2) / 3; exit }'
}

# Polls a condition until it holds, at most SECONDS seconds; OCR takes its time on a loaded machine,
# so the bound is a time, not a number of tries.
within() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "waited $seconds s for $what"
        sleep 0.2
    done
}

# The error box carries the program's title, as the main window does: the other window of that name.
error_box() { { xdotool search --onlyvisible --name '^Quelvar$' 2>/dev/null || true; } | { grep -vx "$window" || true; } | head -1; }
error_box_shown() { [[ -n "$(error_box)" ]]; }
error_box_gone() { [[ -z "$(error_box)" ]]; }
# What the error box says, its lines joined.
error_box_reads() {
    shoot "$(error_box)"
    tesseract "$e2e_work/shot.png" - --psm 6 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
expect_error_box_says() {
    local text
    text="$(error_box_reads)"
    for line in "$@"; do
        [[ "$text" =~ $(as_read "$line") ]] || fail "the error box reads «$text», without «$line»"
    done
}
now_ms() { date +%s%3N; }
# The first row's "Pedido": below the title panel (33), the selection (104) and the grid's titles,
# after the tick column.
order_column_shows() {
    shoot "$window"
    convert "$e2e_work/shot.png" -crop 70x18+19+156 +repage -resize 400% -colorspace Gray "$e2e_work/part.png"
    [[ "$(tesseract "$e2e_work/part.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null)" == "$order" ]]
}

# --- Esc during a long Gerar writes nothing -----------------------------------------------------------

value "create function $slow_function() returns trigger language plpgsql as
       \$\$ begin perform pg_sleep(1); return new; end \$\$" >/dev/null
value "create trigger slow_order_line before insert or update on pvi for each row
       execute function $slow_function()" >/dev/null

e2e_list_and_tick_client_101
xdotool key alt+g

# The panel is up and the progress bar counts the invoices done; a later picture counts more, the
# panel still up and nothing written: the window keeps painting while the run waits.
progress_seen=""
waits_with_progress() {
    shoot "$window"
    panel_shown || return 1
    local bar
    bar="$(progress_bar_reads)"
    [[ "$bar" =~ ^([0-9]+)\ de\ $listed\ notas$ ]] || return 1
    progress_seen="${BASH_REMATCH[1]}"
}
within 15 "the waiting panel and the progress bar of the run" waits_with_progress
first_progress="$progress_seen"
counts_further() { waits_with_progress && ((progress_seen > first_progress)); }
within 15 "the progress bar to count past $first_progress while the panel stays" counts_further
[[ "$(value "select count(*) from pv")" == 0 ]] || fail "the slow run ended before Esc"

xdotool key Escape
within 10 "the error box of the cancelled run" error_box_shown
expect_error_box_says "A geração do pedido foi cancelada a pedido do usuário; nada foi gravado."
[[ "$(value "select count(*) from pv") $(value "select count(*) from pvi")" == "0 0" ]] ||
    fail "the cancelled run left rows in pv or pvi"
[[ "$(value "select count(*) from pg_stat_activity where datname = current_database() and state like 'idle in transaction%'")" == 0 ]] ||
    fail "the cancelled run left a transaction open"
# The server itself stopped the statement: the cancel reached it, not only the window.
server_log | grep -A2 'ERROR:  canceling statement due to user request' | grep -q "$slow_function" ||
    fail "the server log shows no statement cancelled in the slow trigger"
xdotool key Return
within 10 "the error box to go" error_box_gone

# The invoices stay ticked after a run that wrote nothing: without the trigger, Alt+G writes them.
value "drop trigger slow_order_line on pvi" >/dev/null
xdotool key alt+g
wait_for "select count(*) from pv" 1
wait_for "select count(*) from pvi" "$lines"
wait_until 1 windows_named "$information"
xdotool key Return
wait_until 0 windows_named "$information"
# The list read again shows the order in its "Pedido" column, read a moment after the list: once it
# is on the screen the program asks nothing more of the server.
order="$(value "select pvcod from pv")"
within 15 "the Pedido column to show order $order" order_column_shows
printf 'e2e: Gerar waited visibly (progress %s, then %s of %s) and Esc wrote nothing; Gerar again wrote it\n' \
    "$first_progress" "$progress_seen" "$listed"

# --- a Selecionar held by a stopped server process is given up ---------------------------------------

# The processes that serve the program: its own link's, or behind a pooler the server sessions of
# its pool, which serves only this test's database. The script's own checks each come and go.
serving="select pid from pg_stat_activity where datname = current_database() and backend_type = 'client backend'
         and pid <> pg_backend_pid()"
if [[ "$program_port" == "$QUELVAR_PG_PORT" ]]; then
    [[ "$(value "select count(*), count(*) filter (where application_name = 'Quelvar') from ($serving) s
                 join pg_stat_activity a using (pid)")" == "1|1" ]] ||
        fail "the program is not served by exactly one process of its own"
fi
mapfile -t pids < <(value "$serving")
((${#pids[@]})) || fail "no server process serves the program"
for pid in "${pids[@]}"; do
    stopped+=("$pid")
    kill -STOP "$pid" || fail "the server process $pid could not be stopped"
done

xdotool key alt+s
waiting_shown() { shoot "$window" && panel_shown; }
within 15 "the waiting panel of Selecionar" waiting_shown
xdotool key Escape
escaped="$(now_ms)"
within 20 "the error box of the cancelled Selecionar" error_box_shown
took=$(($(now_ms) - escaped))
((took < 15000)) || fail "the error box came $took ms after Esc"
# Painted with its text while the old process is still stopped: the program did not hang with it.
expect_error_box_says "A operação foi cancelada a pedido do usuário; nada do que ela fazia foi gravado." \
    "O servidor não respondeu ao cancelamento em 5 segundos, e a conexão foi fechada." \
    "Ela foi restabelecida, mas a operação em andamento não foi concluída."
if [[ "$program_port" == "$QUELVAR_PG_PORT" ]]; then
    [[ "$(value "select count(*) from pg_stat_activity where datname = current_database()
                 and application_name = 'Quelvar' and pid not in ($(IFS=,; echo "${stopped[*]}"))")" == 1 ]] ||
        fail "the program holds no new link of its own"
fi

# The link left behind ends with its process once that runs again.
resume_backends
if [[ "$program_port" == "$QUELVAR_PG_PORT" ]]; then
    wait_for "select count(*) from pg_stat_activity where pid in ($(IFS=,; echo "${pids[*]}"))" 0
fi
xdotool key Return
within 10 "the error box to go" error_box_gone
# The cancelled Selecionar left the grid empty. Read again, the list is back with its earlier orders,
# and ticking all of it counts every invoice.
! order_column_shows || fail "the list of the cancelled Selecionar is still on the screen"
xdotool key alt+s
within 15 "the list read again, with order $order in its Pedido column" order_column_shows
xdotool mousemove --window "$window" 10 146 click 1
all_ticked() { shoot "$window" && [[ "$(status_bar_reads)" == "$listed notas marcadas"* ]]; }
within 15 "the status bar to count $listed ticked invoices" all_ticked
printf 'e2e: Selecionar on %s stopped server process(es) gave up %s ms after Esc; the list was read again\n' \
    "${#pids[@]}" "$took"

# --- a click on Cancelar gives up a Selecionar that waits for a lock ---------------------------------

# Another session holds the invoices' table; it is ended once the click was heard, or by the
# database's removal when the test fails.
holder_name="quelvar_e2e_lock_holder"
PGAPPNAME="$holder_name" psql_in "$database" -c "begin; lock table nf in access exclusive mode; select pg_sleep(60)" \
    >/dev/null 2>&1 &
holder_job=$!
wait_for "select count(*) from pg_locks l join pg_stat_activity a using (pid)
          where a.application_name = '$holder_name' and l.relation = 'nf'::regclass and l.granted" 1
xdotool key alt+s
button=""
cancel_shown() { shoot "$window" && panel_shown && button="$(cancel_button_at)" && [[ -n "$button" ]]; }
within 15 "the waiting panel of Selecionar, with its Cancelar" cancel_shown
read -r x y <<<"$button"
xdotool mousemove --window "$window" "$x" "$y" click 1
clicked="$(now_ms)"
within 10 "the error box of the Selecionar cancelled by the click" error_box_shown
took=$(($(now_ms) - clicked))
# Well within the time the program gives a server to answer a cancel: this one was answered.
((took < 4000)) || fail "the error box came $took ms after the click"
expect_error_box_says "A operação foi cancelada a pedido do usuário; nada do que ela fazia foi gravado."
[[ "$(error_box_reads)" != *"respondeu ao cancelamento"* ]] || fail "the server did not answer the cancel"
[[ "$(value "select count(*) from pg_stat_activity where application_name = '$holder_name'")" == 1 ]] ||
    fail "the lock holder went before the click"
value "select pg_terminate_backend(pid) from pg_stat_activity where application_name = '$holder_name'" >/dev/null
wait "$holder_job" || true
xdotool key Return
within 10 "the error box to go" error_box_gone
printf 'e2e: a click on Cancelar gave up a Selecionar waiting for a lock %s ms after it\n' "$took"

kill "$program_pid" 2>/dev/null || true
