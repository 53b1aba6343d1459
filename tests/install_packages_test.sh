#!/usr/bin/env bash
# tools/install-packages against stand-ins for dpkg-query, apt-get and sudo
# that record their calls: it installs only what its purpose needs and the
# machine lacks, through sudo when not root, and stops with a message when
# it cannot.
#
#   install_packages_test.sh SOURCE_DIR
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy, which a user other than root can run wherever the tree lies.
script=$work/install-packages
cp "$1/tools/install-packages" "$script"
chmod 755 "$script"
fakes=$work/fakes
mkdir "$fakes"
# dpkg-query -W -f='${Status}' PACKAGE: installed when listed in $work/installed.
cat >"$fakes/dpkg-query" <<FAKE
#!/bin/sh
for package; do :; done
grep -qx "\$package" "$work/installed" && printf 'install ok installed'
exit 0
FAKE
printf '#!/bin/sh\necho "apt-get $*" >>"%s"\n' "$work/calls" >"$fakes/apt-get"
printf '#!/bin/sh\necho "sudo" >>"%s"\nexec "$@"\n' "$work/calls" >"$fakes/sudo"
chmod 755 "$fakes"/*

# Runs the script for PURPOSE with the fakes first on PATH; its calls go to
# $work/calls, its messages to $work/err.
run() {
  : >"$work/calls"
  PATH="$fakes:$PATH" "$@" 2>"$work/err" >/dev/null
}

"$script" --list demo >"$work/installed"
run "$script" demo || fail "with everything there: exit $?, $(cat "$work/err")"
[[ ! -s "$work/calls" && ! -s "$work/err" ]] || fail "with everything there: $(cat "$work/calls" "$work/err")"

grep -vx -e console-data -e tmux "$work/installed" >"$work/lacking" && mv "$work/lacking" "$work/installed"
run "$script" demo || fail "installing: exit $?, $(cat "$work/err")"
[[ "$(cat "$work/calls")" == "apt-get -q -o DPkg::Lock::Timeout=600 update
apt-get -q -o DPkg::Lock::Timeout=600 install -y --no-install-recommends console-data" ]] ||
  fail "for demo without console-data and tmux, the calls were: $(cat "$work/calls")"
grep -q "installing console-data$" "$work/err" || fail "it did not say what it installs: $(cat "$work/err")"

# A user who is not root goes through sudo; the calls file is theirs to write.
if ((EUID == 0)) && id nobody >/dev/null 2>&1; then
  chmod 777 "$work" && : >"$work/calls" && chmod 666 "$work/calls"
  PATH="$fakes:$PATH" su nobody -s /bin/bash -c "$script demo" 2>"$work/err" >/dev/null ||
    fail "through sudo: $(cat "$work/err")"
  [[ "$(grep -c '^sudo$' "$work/calls")" == 2 ]] || fail "not through sudo: $(cat "$work/calls")"
fi

# Where it cannot: no package manager, an unknown purpose.
status=0
PATH=$work/empty /bin/bash "$script" demo 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q "no dpkg-query and apt-get.*" "$work/err" &&
  grep -q "by hand: cmake g++ make" "$work/err" || fail "without dpkg: exit $status, $(cat "$work/err")"
status=0
run "$script" everything || status=$?
[[ $status == 1 && "$(cat "$work/err")" == *"unknown purpose 'everything'"* ]] ||
  fail "an unknown purpose: exit $status, $(cat "$work/err")"
echo "install-packages: installs what is missing, through sudo when not root, stops where it cannot"
