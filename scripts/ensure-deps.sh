#!/usr/bin/env bash
# ensure-deps.sh [LIST...]: installs the Debian packages listed in deps/debian-packages.txt
# (or in the given lists) that are not installed yet.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here/deps/debian-packages.txt")
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager at work (unattended upgrades, a second install) holds dpkg's lock:
# wait for it, up to 10 minutes, instead of failing at once.
# The option covers dpkg's lock; the package lists' own lock ("Could not get lock
# /var/lib/apt/lists/lock") is waited for here, for the same 10 minutes.
lock=(-o DPkg::Lock::Timeout=600)
for try in $(seq 120); do
  if err=$($sudo apt-get "${lock[@]}" update -qq 2>&1 >/dev/null); then break; fi
  if [ "$try" -eq 120 ] || ! grep -q 'Could not get lock' <<<"$err"; then
    echo "$err" >&2
    exit 1
  fi
  [ "$try" -eq 1 ] && echo "Waiting for another package manager to finish..."
  sleep 5
done
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
