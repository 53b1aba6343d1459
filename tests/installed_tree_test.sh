#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for
# a user, and checks what is there: the command, its man page (renders
# without warnings, names every option the command has) and the examples.
#
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"

[[ "$("$prefix/bin/textvid" --version)" == "textvid $version" ]] ||
  fail "the installed textvid --version says '$("$prefix/bin/textvid" --version)', not 'textvid $version'"

page=$prefix/share/man/man1/textvid.1
[[ -f "$page" ]] || fail "no man page at share/man/man1/textvid.1"
MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt"
[[ ! -s "$work/warnings.txt" ]] || fail "man warns about textvid.1: $(cat "$work/warnings.txt")"
grep -q "textvid $version" "$work/page.txt" || fail "the man page does not show version $version"
# Every option of the command's usage, in the page's OPTIONS or COMMANDS.
for option in $("$prefix/bin/textvid" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "^ *$option\b" "$work/page.txt" || fail "the man page does not describe $option"
done

for example in "$source"/examples/*.prg; do
  cmp -s "$example" "$prefix/share/textvid/examples/${example##*/}" ||
    fail "share/textvid/examples lacks ${example##*/}"
done
# An installed example runs as the README shows it.
"$prefix/bin/textvid" run --headless "$prefix/share/textvid/examples/window.prg" >"$work/window.txt" ||
  fail "the installed window.prg did not run"
grep -q "The window is gone" "$work/window.txt" || fail "window.prg printed: $(cat "$work/window.txt")"
echo "installed tree under a temporary prefix: command, man page and examples in place"
