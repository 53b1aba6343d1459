#!/usr/bin/env bash
# Makes the Debian packages with `cpack -G DEB`, as a packager would, and
# checks their control fields and contents, then runs the packaged command
# from a temporary root.
#
#   debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"

deb=$work/textvid_${version}_$(dpkg --print-architecture).deb
[[ -f "$deb" ]] || fail "no $deb; cpack made: $(ls "$work")"
[[ "$(dpkg-deb -f "$deb" Package)" == textvid && "$(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
  fail "control: $(dpkg-deb -f "$deb")"
# The libraries the executable links, as dpkg-shlibdeps found them, and the
# font package that PNG pictures need at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libpng16-16 zlib1g libncursesw6; do
  [[ ", $depends" == *", $package "* ]] || fail "Depends lacks $package: $depends"
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *console-data* ]] ||
  fail "Recommends lacks console-data: $(dpkg-deb -f "$deb")"

dpkg-deb --contents "$deb" | awk '{print $NF}' >"$work/contents.txt"
for path in ./usr/bin/textvid ./usr/share/man/man1/textvid.1 \
  ./usr/share/textvid/examples/demo.prg; do
  grep -qx -- "$path" "$work/contents.txt" || fail "the package lacks $path: $(cat "$work/contents.txt")"
done

dpkg-deb -x "$deb" "$work/root"
[[ "$("$work/root/usr/bin/textvid" --version)" == "textvid $version" ]] ||
  fail "the packaged textvid --version says '$("$work/root/usr/bin/textvid" --version)'"
echo "textvid_${version} package: control fields and contents checked, packaged textvid runs"
