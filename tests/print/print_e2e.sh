#!/usr/bin/env bash
# Prints the report and the picture of a window on a real print queue: starts a private
# print server with a PDF printer as the default, prints through the program's own print
# commands, checks the one-page PDFs that come out, then stops a stopped printer's
# report with a message. The server is stopped by its process id at the end.
#   print_e2e.sh DRIVER
set -euo pipefail
driver=$1

skip() {
  echo "print_e2e: skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the print server and the PDF printer need root"
for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/sbin/cupsdisable /usr/lib/cups/backend/cups-pdf; do
  [ -x "$tool" ] || skip "$tool is missing"
done

work=$(mktemp -d /tmp/vantor-print-e2e.XXXXXX)
chmod 0755 "$work"
mkdir -p "$work"/{etc,spool,cache,state,log,tmp}
chmod 0710 "$work/spool"
chmod 1777 "$work/tmp"
cupsd_pid=
produced=()

cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  if [ -z "${PRINT_E2E_KEEP:-}" ]; then
    for f in "${produced[@]}"; do rm -f -- "$f"; done
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
SystemGroup root
User lp
Group lp
CONF
cat >"$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

export CUPS_SERVER="$work/cups.sock"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

/usr/sbin/cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
# lpstat -r exits with 0 whether or not the scheduler answers; its text tells.
running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
for _ in $(seq 1 100); do
  running && break
  sleep 0.1
done
running || { cat "$work/log/error_log" 2>/dev/null; echo "print_e2e: the print server did not start"; exit 1; }

/usr/sbin/lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd ||
  { echo "print_e2e: the PDF printer could not be added"; exit 1; }
/usr/sbin/lpadmin -d PDF

# The PDF printer writes into the job owner's PDF folder (its Out setting).
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$home}
mkdir -p "$out"

# Prints with the driver and waits for the new PDF; prints its path.
print_and_collect() {
  local mode=$1 before after new
  before=$(ls -1 "$out" 2>/dev/null | sort)
  "$driver" "$mode"
  for _ in $(seq 1 300); do
    if [ -z "$(lpstat -o PDF 2>/dev/null)" ]; then
      after=$(ls -1 "$out" 2>/dev/null | sort)
      new=$(comm -13 <(echo "$before") <(echo "$after") | grep '\.pdf$' | head -1 || true)
      if [ -n "$new" ]; then
        echo "$out/$new"
        return 0
      fi
    fi
    sleep 0.2
  done
  echo "print_e2e: no PDF came out for $mode" >&2
  cat "$work/log/error_log" >&2 || true
  return 1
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
"$driver" report-refused
echo "print_e2e: a stopped printer is reported"
