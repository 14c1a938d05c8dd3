# shellcheck shell=bash
# Shared by the end-to-end scripts: a database of their own made from the template and loaded with the
# demo data, a virtual X server, the program started on both, bounded waits, and a screenshot with the
# program's output when something fails. Everything is removed again on exit.
#
#   source lib.sh; e2e_start_database [SOURCE_DIR]; e2e_start_display; e2e_start_program PROGRAM

: "${QUELVAR_PG_HOST:?run through scripts/test}"

# The program reaches the server directly, or through one of the sandbox's PgBouncers
# (QUELVAR_PG_ROUTE=transaction or session); the script's own checks always go directly.
case "${QUELVAR_PG_ROUTE:-}" in
    transaction) program_port="$QUELVAR_PGBOUNCER_TRANSACTION_PORT" ;;
    session) program_port="$QUELVAR_PGBOUNCER_SESSION_PORT" ;;
    *) program_port="$QUELVAR_PG_PORT" ;;
esac

e2e_work="$(mktemp -d)"
database="quelvar_e2e_$$"
e2e_xvfb_pid=""
e2e_bus_groups=()
program_pid=""
window=""

psql_in() {
    PGPASSWORD="$QUELVAR_PG_PASSWORD" psql -X -q -v ON_ERROR_STOP=1 -h "$QUELVAR_PG_HOST" -p "$QUELVAR_PG_PORT" \
        -U "$QUELVAR_PG_USER" -d "$1" "${@:2}"
}
value() { psql_in "$database" -At -c "$1"; }

e2e_cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    # Each bus runs in a process group of its own, with the services it started.
    for group in "${e2e_bus_groups[@]}"; do
        kill -- "-$group" 2>/dev/null || true
    done
    [[ -n "$e2e_xvfb_pid" ]] && kill "$e2e_xvfb_pid" 2>/dev/null || true
    psql_in postgres -c "drop database if exists $database with (force)" >/dev/null 2>&1 || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

fail() {
    printf 'e2e: %s\n' "$*" >&2
    if [[ -n "${DISPLAY:-}" ]]; then
        local shot
        shot="${TMPDIR:-/tmp}/quelvar-e2e-failure-$(basename "$0" .sh).png"
        import -window root "$e2e_work/screen.png" 2>/dev/null && cp "$e2e_work/screen.png" "$shot" &&
            printf 'e2e: the screen at the failure: %s\n' "$shot" >&2
    fi
    [[ -s "$e2e_work/program.log" ]] && sed 's/^/program: /' "$e2e_work/program.log" >&2
    # QUELVAR_E2E_HOLD=SECONDS keeps the program and its display up that long, to look at by hand.
    if [[ -n "${QUELVAR_E2E_HOLD:-}" ]]; then
        printf 'e2e: held on DISPLAY=%s, database %s, for %s s\n' "${DISPLAY:-}" "$database" "$QUELVAR_E2E_HOLD" >&2
        sleep "$QUELVAR_E2E_HOLD"
    fi
    exit 1
}

# Polls until the command prints the expected text, for a slow machine's sake (at most 20 seconds).
wait_until() {
    local expected="$1" got=""
    shift
    for _ in $(seq 1 100); do
        got="$("$@")"
        [[ "$got" == "$expected" ]] && return 0
        sleep 0.2
    done
    fail "waited for «$*» to give «$expected», it gives «$got»"
}
wait_for() { wait_until "$2" value "$1"; }

# The host schema, with the demo data of SOURCE_DIR when it is given.
e2e_start_database() {
    psql_in postgres -c "create database $database template $QUELVAR_PG_TEMPLATE" >/dev/null
    if [[ -n "${1:-}" ]]; then
        psql_in "$database" --single-transaction -f "$1/db/demo_data.sql" >/dev/null
    fi
}

# A display of our own: Xvfb picks a free number and tells it. An X server resets when its last client
# leaves, and a reset forgets the keyboard layout set meanwhile: this one never resets.
e2e_start_display() {
    Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$e2e_work/display" 2>"$e2e_work/xvfb.log" &
    e2e_xvfb_pid=$!
    for _ in $(seq 1 50); do
        [[ -s "$e2e_work/display" ]] && break
        sleep 0.1
    done
    [[ -s "$e2e_work/display" ]] || fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
    DISPLAY=":$(cat "$e2e_work/display")"
    export DISPLAY
    unset QT_QPA_PLATFORM
}

# What a screen reader talks to: a session bus of our own and the accessibility bus (AT-SPI) on the
# display, which the program is told to serve whatever the desktop's settings. Its sockets stay in
# the test's folder. After e2e_start_display.
e2e_start_accessibility_bus() {
    export XDG_RUNTIME_DIR="$e2e_work/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$e2e_work/session-bus" \
        2>"$e2e_work/session-bus.log" &
    e2e_bus_groups+=($!)
    for _ in $(seq 1 50); do
        [[ -s "$e2e_work/session-bus" ]] && break
        sleep 0.1
    done
    [[ -s "$e2e_work/session-bus" ]] || fail "the session bus did not start: $(cat "$e2e_work/session-bus.log")"
    DBUS_SESSION_BUS_ADDRESS="$(head -1 "$e2e_work/session-bus")"
    export DBUS_SESSION_BUS_ADDRESS
    setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$e2e_work/at-spi.log" 2>&1 &
    e2e_bus_groups+=($!)
    for _ in $(seq 1 100); do
        xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: && break
        sleep 0.1
    done
    xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: || fail "the accessibility bus did not start: $(cat "$e2e_work/at-spi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The Brazilian layout, for real: its dead keys and "ç" on keys of their own, as on a clerk's keyboard,
# not keysyms that xdotool maps onto spare key codes.
e2e_brazilian_keyboard() {
    setxkbmap -layout br || fail "the Brazilian keyboard layout could not be set"
    [[ "$(setxkbmap -query)" == *"layout:     br"* ]] || fail "the layout is not br: $(setxkbmap -query)"
    local keymap
    keymap="$(xkbcomp "$DISPLAY" - 2>/dev/null)"
    [[ "$keymap" == *dead_tilde* && "$keymap" == *ccedilla* ]] || fail "the server's keymap has no dead tilde or ç"
}

# The statements this test's database logged since e2e_log_statements, one a line: its lines joined
# by " | ", then a tab and its parameters. A logged entry starts with its date; the lines of a
# statement's text follow it. Other tests' databases log nothing of theirs, and an error's statement
# (which other tests' databases also send here) is no "LOG:" entry.
e2e_log_statements() {
    : "${QUELVAR_PG_LOG:?the server log is needed to see the statements}"
    psql_in postgres -c "alter database $database set log_statement = 'all'" >/dev/null
    e2e_log_start=$(($(stat -c %s "$QUELVAR_PG_LOG") + 1))
}
server_log() { tail -c +"$e2e_log_start" "$QUELVAR_PG_LOG" | tr -d '\r' | sed 's/^\t//'; }
logged_statements() {
    server_log | awk '
        function flush() { if (text != "") print text "\t" params; text = ""; params = "" }
        /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] / {
            if (index($0, "DETAIL:  parameters: ")) {
                if (text != "") params = substr($0, index($0, "parameters: ") + 12)
                next
            }
            flush()
            if (match($0, /LOG:  (execute [^:]*|statement): /)) text = substr($0, RSTART + RLENGTH)
            next
        }
        text != "" { text = text " | " $0 }
        END { flush() }'
}
# How many logged statements have a text matching the pattern (an awk regular expression, in lower
# case, matched against the text in lower case), and the parameters of the last one.
logged_count() { logged_statements | awk -F'\t' -v pattern="$1" 'tolower($1) ~ pattern { n++ } END { print n + 0 }'; }
last_logged_parameters() {
    logged_statements | awk -F'\t' -v pattern="$1" 'tolower($1) ~ pattern { p = $2 } END { print p }'
}
# The invoice selection is the one statement with a line "from nf ".
selections() { logged_count '[|] from nf '; }

# The program as the host system starts it, as the employee 10 of company 1; its window focused.
e2e_start_program() {
    # What the window remembers stays with this test.
    XDG_CONFIG_HOME="$e2e_work/config" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$1" "$QUELVAR_PG_HOST" "$program_port" "$QUELVAR_PG_USER" "$QUELVAR_PG_PASSWORD" \
        "$database" 1 10 clerk >"$e2e_work/program.log" 2>&1 &
    program_pid=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Quelvar$' | head -1)" ||
        fail "the main window did not appear"
    xdotool windowfocus --sync "$window"
}

# Breaks the program's link to the server, as a network or a server would: its backend is ended, or,
# behind a pooler, the pooler drops its clients of this database and takes new ones again.
e2e_break_programs_link() {
    if [[ "$program_port" == "$QUELVAR_PG_PORT" ]]; then
        value "select count(pg_terminate_backend(pid)) from pg_stat_activity where application_name = 'Quelvar' and datname = current_database()" >/dev/null
    else
        PGPASSWORD="$QUELVAR_PG_PASSWORD" psql -X -q -h "$QUELVAR_PG_HOST" -p "$program_port" -U "$QUELVAR_PG_USER" \
            -d pgbouncer -c "KILL $database" -c "RESUME $database" >/dev/null || fail "the pooler did not drop its clients"
    fi
}

# How many visible windows have exactly this caption.
windows_named() { { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | wc -l; }

# Any date, client 101 typed and listed, and every invoice ticked by a click on the first column's
# title: its middle is 10 pixels in and a few below the grid's top (title panel 33 and selection group
# 104 pixels high). Focus starts in the date kind; leaving the code looks the client up and moves on
# to "Selecionar", which Enter presses at once.
e2e_list_and_tick_client_101() {
    xdotool key --delay 60 Tab Tab Tab space Tab
    xdotool type --delay 60 101
    xdotool key --delay 200 Tab Return
    sleep 1
    xdotool mousemove --window "$window" 10 146 click 1
    sleep 0.5
}

# The usual start: the demo data, a display, the program on both.
e2e_start_with_demo_data() {
    e2e_start_database "$2"
    e2e_start_display
    e2e_start_program "$1"
}
