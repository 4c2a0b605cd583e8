#!/usr/bin/env bash
# scripts/install-deps against a package manager held by another program: apt-get and
# dpkg-query are stand-ins on PATH that report every package missing and refuse for a
# lock as often as asked.
#   install_deps_test.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
exit 1
FAKE
# Refuses the first $LOCKED_TRIES calls the way apt does while another one runs, or
# fails as $OTHER_FAILURE says; writes each call's arguments to $CALLS.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$CALLS"
count=$(wc -l <"$CALLS")
if [ -n "${OTHER_FAILURE:-}" ]; then
  echo "E: $OTHER_FAILURE" >&2
  exit 100
fi
if [ "$count" -le "${LOCKED_TRIES:-0}" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
exit 0
FAKE
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
# name, LOCKED_TRIES, OTHER_FAILURE, INSTALL_DEPS_LOCK_WAIT, expected exit (0 or 1),
# expected number of apt-get calls, whether the wait is announced
cases=(
  "lock released after two refusals|2||600|0|4|yes"
  "lock never released within the wait|1000||0|1|1|no"
  "another failure is not waited for|0|Unable to locate package nosuch|600|1|1|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name locked other wait want_exit want_calls want_told <<<"$row"
  : >"$work/calls"
  out=$(CALLS="$work/calls" LOCKED_TRIES="$locked" OTHER_FAILURE="$other" \
    INSTALL_DEPS_LOCK_WAIT="$wait" PATH="$work/bin:$PATH" "$script" 2>&1)
  status=$?
  calls=$(wc -l <"$work/calls")
  told=no
  grep -q "waiting for it to finish" <<<"$out" && told=yes
  exit_class=0
  [ "$status" -eq 0 ] || exit_class=1
  if [ "$exit_class" != "$want_exit" ] || [ "$calls" != "$want_calls" ] || [ "$told" != "$want_told" ]; then
    echo "FAIL: $name: exit $status, $calls apt-get calls, wait announced: $told" >&2
    echo "$out" | sed 's/^/    /' >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  if [ "$want_exit" = 0 ] && ! grep -q -- "-o DPkg::Lock::Timeout=" "$work/calls"; then
    echo "FAIL: $name: apt-get is not told to wait for dpkg's lock" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
