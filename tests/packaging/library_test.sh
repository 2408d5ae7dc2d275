#!/bin/sh
# The library others link: installed by cmake --install, found by
# find_package(sivia) from a project of its own (examples/paving), which
# builds against the installed tree only and paves a model.
#   library_test.sh BUILD_DIR SOURCE_DIR WORK_DIR [CXX_FLAGS [LINKER_FLAGS]]
# The flags are the build's own: a sanitized library links only into a
# program sanitized alike.
set -eu
build="$1"
source="$2"
work="$3"
cxx_flags="${4:-}"
linker_flags="${5:-}"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "library_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for f in include/sivia/model/program.h include/sivia/paving/events.h include/sivia/rigorous/interval.h \
         include/sivia/io/measurement_csv.h lib/cmake/sivia/siviaConfig.cmake; do
  [ -s "$work/prefix/$f" ] || fail "missing $f"
done
# The example sees the installed tree and nothing of the source's.
cmake -S "$source/examples/paving" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure"; }
cmake --build "$work/example" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build"; }
"$work/example/pave_model" "$source/docs/decay.csv" "a*exp(-k*t) + c" a=0,30 k=0.01,2 c=-5,5 0.1 >"$work/out.txt" ||
  fail "the example failed"
grep -q '^a in \[1[01]\.' "$work/out.txt" || fail "no hull of a near 12: $(cat "$work/out.txt")"
grep -q '^k in \[0\.' "$work/out.txt" || fail "no hull of k: $(cat "$work/out.txt")"
grep -q 'proven inside' "$work/out.txt" || fail "no counts: $(cat "$work/out.txt")"
status=0
"$work/example/pave_model" "$source/docs/decay.csv" "a*q" a=0,1 >/dev/null 2>"$work/bad.txt" || status=$?
[ "$status" -eq 2 ] && grep -q "unknown name 'q'" "$work/bad.txt" || fail "a bad model: status $status, $(cat "$work/bad.txt")"
echo "library_test: passed"
