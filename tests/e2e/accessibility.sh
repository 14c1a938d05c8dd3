#!/usr/bin/env bash
# The program as a screen reader meets it: on a virtual X server with an accessibility bus (AT-SPI)
# of its own, against the demo data, driven by real keys and clicks while tests/e2e/accessibility.py
# finds the flow's controls by name through AT-SPI and reads what they say, up to the order written.
#
#   tests/e2e/accessibility.sh PROGRAM SOURCE_DIR
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_start_database "$2"
e2e_start_display
e2e_start_accessibility_bus
e2e_start_program "$1"

client_name="$(value "select pardes from par where parcod = 101")"
rows="$(value "select count(*) from nf join opnf on opnfcod = nfopnfcod where nfparcod = 101 and opnfsta = 'G'")"
version="$("$1" --version)"
# Debian's own Python, for which python3-pyatspi is installed.
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessibility.py" "$client_name" "$rows" "${version#quelvar }" ||
    fail "the screen reader's walk failed"

wait_for "select count(*) from pv" 1
wait_for "select pvcliparcod from pv" 101
kill "$program_pid" 2>/dev/null || true
printf 'e2e: the flow found and followed through AT-SPI, and its order written\n'
