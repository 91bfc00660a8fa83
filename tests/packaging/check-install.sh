#!/usr/bin/env bash
# Installs the build into a staging folder and builds the Debian package from it, then
# checks what a dealer's machine gets: the programs, menu entries, icon, MIME type, manual
# page and completion, and that the installed tillwise-cli runs.
set -euo pipefail
build=$(cd "$1" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >/dev/null

for f in bin/tillwise bin/tillwise-cli bin/fwload32 bin/regsim \
         share/applications/tillwise.desktop share/applications/fwload32.desktop \
         share/icons/hicolor/scalable/apps/tillwise.svg share/mime/packages/tillwise.xml \
         share/bash-completion/completions/tillwise-cli share/man/man1/tillwise-cli.1 \
         share/tillwise/help/tillwise.DOC share/tillwise/help/release.html \
         share/tillwise/lang/english.wvp share/tillwise/lang/deutsch.wvp; do
  [ -e "$stage/usr/$f" ] || fail "not installed: $f"
done
for f in "$stage"/usr/bin/*; do [ -x "$f" ] || fail "not executable: $f"; done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$stage/usr/share/applications/tillwise.desktop"
  desktop-file-validate "$stage/usr/share/applications/fwload32.desktop"
fi
grep -q '^MimeType=application/x-tillwise-container;' "$stage/usr/share/applications/tillwise.desktop" \
  || fail "tillwise.desktop does not open .vcc containers"
if command -v xmllint >/dev/null; then
  xmllint --noout "$stage/usr/share/mime/packages/tillwise.xml" "$stage/usr/share/icons/hicolor/scalable/apps/tillwise.svg"
fi
grep -q 'pattern="\*.vcc"' "$stage/usr/share/mime/packages/tillwise.xml" || fail "no .vcc glob"
bash -n "$stage/usr/share/bash-completion/completions/tillwise-cli"

# The installed program runs from its staging folder, and the manual page carries its help.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
help=$(TILLWISE_HOME="$stage/home" "$stage/usr/bin/tillwise-cli" --help)
grep -q '^Commands:' <<<"$help" || fail "tillwise-cli --help"
for command in $(awk '/^Commands:/ { on = 1; next } /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' <<<"$help"); do
  grep -q "^  ${command//-/\\\\-}" "$stage/usr/share/man/man1/tillwise-cli.1" \
    || fail "the manual page lacks $command"
done
grep -q '^\.TH TILLWISE' "$stage/usr/share/man/man1/tillwise-cli.1" || fail "manual page header"

# The Debian package holds the same files and names the libraries it needs.
(cd "$stage" && cpack --config "$build/CPackConfig.cmake" -B "$stage/deb" \
   -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null)
deb=$(ls "$stage"/deb/*.deb | head -1)
[ -f "$deb" ] || fail "no .deb built"
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tillwise-cli ./usr/bin/tillwise ./usr/share/applications/tillwise.desktop \
         ./usr/share/mime/packages/tillwise.xml ./usr/share/man/man1/tillwise-cli.1 \
         ./usr/share/tillwise/help/tillwise.DOC ./usr/share/tillwise/lang/deutsch.wvp; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6serialport6 libzip4 shared-mime-info; do
  grep -q "$p" <<<"$depends" || fail "the package does not depend on $p: $depends"
done
echo "install and package ok: $(basename "$deb")"
