#!/bin/sh
# Installed like a desktop program: `cmake --install` puts the programs,
# the menu entries, the icon and the manual pages under the prefix, and
# the Debian package holds the same and depends on runtime libraries only.
#   install_test.sh BUILD_DIR WORK_DIR
set -eu
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "install_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for f in bin/sivia bin/sivia-cli bin/sivia-explorer \
         share/applications/sivia.desktop share/applications/sivia-explorer.desktop \
         share/icons/hicolor/scalable/apps/sivia.svg \
         share/man/man1/sivia.1 share/man/man1/sivia-cli.1 share/man/man1/sivia-explorer.1; do
  [ -s "$work/prefix/$f" ] || fail "missing $f"
done
for page in sivia sivia-cli sivia-explorer; do
  grep -q "^\.TH \"*$(echo "$page" | tr a-z A-Z)" "$work/prefix/share/man/man1/$page.1" ||
    fail "$page.1 is not the manual page of $page"
  # Its NAME line says what the program does, not help2man's default.
  sed -n '/^\.SH NAME/{n;p;}' "$work/prefix/share/man/man1/$page.1" | grep -q "^$page \\\\- .*interval analysis" ||
    fail "$page.1's NAME line does not say what $page does"
done
# Each page tells the exit statuses and gives examples; sivia-cli's the
# format of its data files.
for page in sivia sivia-cli sivia-explorer; do
  for section in 'EXIT STATUS' 'EXAMPLES'; do
    grep -q "^\.SH \"*$section" "$work/prefix/share/man/man1/$page.1" || fail "$page.1 has no $section"
  done
done
grep -q '^\.SH "*DATA FILES' "$work/prefix/share/man/man1/sivia-cli.1" || fail "sivia-cli.1 has no DATA FILES"
grep -q 't_lo,t_hi,y_lo,y_hi' "$work/prefix/share/man/man1/sivia-cli.1" || fail "sivia-cli.1 shows no data file"
grep -q '^Exec=sivia-explorer$' "$work/prefix/share/applications/sivia-explorer.desktop" || fail "explorer entry"
# Valid menu entries: not an error, not even a hint.
validated=$(desktop-file-validate "$work/prefix/share/applications/"*.desktop 2>&1) || fail "desktop entries: $validated"
[ -z "$validated" ] || fail "desktop entries: $validated"
"$work/prefix/bin/sivia" --version | grep -q '^sivia ' || fail "sivia --version"
# `import sivia` from the installed tree alone, when the module was built.
if [ -d "$build/python/sivia" ]; then
  packages=$(ls -d "$work"/prefix/lib/python3.*/dist-packages) || fail "no Python packages folder under the prefix"
  hull=$(cd "$work" && PYTHONPATH="$packages" /usr/bin/python3 -c \
    'import sivia; r = sivia.pave(); print(sivia.__file__); print(sorted(r.hull))') || fail "import sivia from the prefix"
  echo "$hull" | head -1 | grep -q "^$work/prefix/" || fail "sivia imported from elsewhere: $hull"
  echo "$hull" | tail -1 | grep -q "\['p1', 'p2'\]" || fail "no hull: $hull"
fi

# The package, made in a build tree of its own so the main one stays clean.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/sivia_*_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libqt6widgets6' || fail "no dependency on the Qt runtime: $depends"
echo "$depends" | grep -q 'libglpk40' || fail "no dependency on the linear programme solver's runtime: $depends"
if [ -e "$build/cluster/libcluster.a" ]; then
  echo "$depends" | grep -q 'libopenmpi3' || fail "no dependency on Open MPI's runtime: $depends"
  dpkg-deb -f "$deb" Recommends | grep -q 'openmpi-bin' || fail "mpirun not recommended"
fi
if echo "$depends" | tr ',' '\n' | grep -q -- '-dev'; then fail "a development package among $depends"; fi
contents=$(dpkg-deb -c "$deb")
python=""
[ -d "$build/python/sivia" ] && python=./usr/lib/python3/dist-packages/sivia/__init__.py
for f in $python ./usr/bin/sivia-explorer ./usr/share/applications/sivia.desktop ./usr/share/applications/sivia-explorer.desktop \
         ./usr/share/icons/hicolor/scalable/apps/sivia.svg ./usr/share/man/man1/sivia-explorer.1; do
  echo "$contents" | grep -q " $f\$" || echo "$contents" | grep -q " $f.gz\$" || fail "the package lacks $f"
done
echo "install_test: passed"
