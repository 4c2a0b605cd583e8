#!/usr/bin/env bash
# Prints the report and the picture of a window on a real print queue: runs under
# tests/support/with_print_server.sh (a private print server with a PDF printer as the
# default), prints through the program's own print commands, checks the one-page PDFs
# that come out; then pauses the printer: the report waits in its queue with a message,
# and comes out once the printer is started again; then makes the queue refuse jobs: the
# report is not lost in silence, a message names the printer and offers the PDF.
#   with_print_server.sh print_e2e.sh DRIVER
set -euo pipefail
driver=$1

if [ -n "${VANTOR_NO_PRINT_SERVER:-}" ]; then
  echo "print_e2e: skipped: $VANTOR_NO_PRINT_SERVER"
  exit 77
fi
for tool in cupsdisable cupsenable cupsreject cupsaccept; do
  [ -x /usr/sbin/$tool ] || { echo "print_e2e: skipped: /usr/sbin/$tool is missing"; exit 77; }
done
[ -n "${CUPS_SERVER:-}" ] && [ -n "${VANTOR_PDF_FOLDER:-}" ] || {
  echo "print_e2e: run me under tests/support/with_print_server.sh" >&2
  exit 2
}
out=$VANTOR_PDF_FOLDER
produced=()

cleanup() {
  if [ -z "${PRINT_E2E_KEEP:-}" ]; then
    for f in "${produced[@]}"; do rm -f -- "$f"; done
  fi
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

# The PDFs of the printer's folder with the times they were written: a fresh print server
# numbers its jobs from 1 again, so a new PDF may take the name of an old one.
pdfs() { find "$out" -maxdepth 1 -name '*.pdf' -printf '%T@ %f\n' 2>/dev/null | sort; }

# Waits until the queue is empty and a PDF that is not in the list $1 (as pdfs gives it)
# has come out; prints its path. $2 names the print for the failure message.
collect_since() {
  local before=$1 what=$2 after new
  for _ in $(seq 1 300); do
    if [ -z "$(lpstat -o PDF 2>/dev/null)" ]; then
      after=$(pdfs)
      new=$(comm -13 <(echo "$before") <(echo "$after") | head -1 | cut -d' ' -f2- || true)
      if [ -n "$new" ]; then
        echo "$out/$new"
        return 0
      fi
    fi
    sleep 0.2
  done
  echo "print_e2e: no PDF came out for $what" >&2
  cat "${VANTOR_PRINT_SERVER_LOG:-/dev/null}" >&2 || true
  return 1
}

# Prints with the driver and waits for the new PDF; prints its path.
print_and_collect() {
  local mode=$1 before
  before=$(pdfs)
  "$driver" "$mode"
  collect_since "$before" "$mode"
}

report=$(print_and_collect report)
produced+=("$report")
"$driver" check "$report"
echo "print_e2e: report printed: one page"

form=$(print_and_collect form)
produced+=("$form")
"$driver" check "$form"
echo "print_e2e: window picture printed: one page"

/usr/sbin/cupsdisable PDF
before=$(pdfs)
"$driver" report-paused
[ -n "$(lpstat -o PDF 2>/dev/null)" ] || { echo "print_e2e: no job waits in the paused queue" >&2; exit 1; }
sleep 1
[ "$(pdfs)" = "$before" ] || { echo "print_e2e: the paused printer printed" >&2; exit 1; }
echo "print_e2e: a paused printer keeps the report in its queue and says so"
/usr/sbin/cupsenable PDF
waited=$(collect_since "$before" "the waiting report")
produced+=("$waited")
"$driver" check "$waited"
echo "print_e2e: the waiting report printed once the printer was started"

/usr/sbin/cupsreject PDF
before=$(pdfs)
"$driver" report-refused
[ -z "$(lpstat -o PDF 2>/dev/null)" ] || { echo "print_e2e: a job is in the refusing queue" >&2; exit 1; }
/usr/sbin/cupsaccept PDF
echo "print_e2e: a queue that refuses the report says so and offers the PDF"
