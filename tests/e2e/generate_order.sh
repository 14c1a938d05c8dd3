#!/usr/bin/env bash
# What a clerk does, for real: the program on a virtual X server, driven by real key presses and
# mouse clicks, against the demo data on the throwaway server that scripts/test started. Lists every
# groupable invoice of client 101, ticks them all from the first column's title, generates the order
# and checks what reached the database.
#
#   tests/e2e/generate_order.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start_with_demo_data "$1" "$2"

expected_rows="$(value "select count(*) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"
((expected_rows > 1)) || fail "the demo data should give client 101 several groupable invoices"

e2e_list_and_tick_client_101
xdotool key alt+g

wait_for "select count(*) from pv" 1
# The success message is answered as the clerk would, with Enter on its OK button.
sleep 0.5
xdotool key Return

wait_for "select pvcliparcod || ' ' || pvtccod from pv" "101 $(value "select clitccod from clitc join cli on cliparcod = clitccliparcod join plpg on plpgcod = cli_plano_pagamento join tc on tccod = clitctccod and plpgpzmedio between tcpzmediomin and tcpzmediomax where cliparcod = 101 order by clitcseq limit 1")"
wait_for "select (select sum(nfvl) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G') = pvvltotal from pv" t
wait_for "select count(*) from pvi" \
    "$(value "select count(distinct (nfiprocod, nfinfempparcod)) from nfi join nf on nfcod = nfinfcod and nfempparcod = nfinfempparcod join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"
notes="$(value "select pvobsped from pv")"
[[ "$(grep -o ', ' <<<"$notes" | wc -l)" == "$expected_rows" ]] || fail "the remarks name $notes"

kill "$program_pid" 2>/dev/null || true
printf 'e2e: one order of %s invoices written through the window\n' "$expected_rows"
