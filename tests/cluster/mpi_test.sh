#!/bin/bash
# sivia-cli --mpi under a real mpirun on this machine: 1, 2 and 4 ranks
# write the files of one process byte for byte, and so do ranks whose own
# command lines differ from rank 0's; a budget counts over the
# ranks; SIGTERM (what mpirun and a batch queue send) and a rank killed
# mid-run end every rank within 3 s, with a failure status and no file.
#   mpi_test.sh SIVIA_CLI DATA_CSV WORKDIR
set -u
cli="$1"
data="$2"
work="$3"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# As root where CI runs, more ranks than cores, and no network but this
# machine's.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_MCA_hwloc_base_binding_policy=none  # each rank's threads on any core
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The JSON but for what differs from run to run: the seconds and the folder.
same_json() { diff <(sed -E 's/"seconds": [0-9.e-]+/"seconds": S/; s/Temps de calcul = [0-9.E-]+/T/; s@"[^"]*/(press-[0-9]+\.(png|trace))"@"\1"@' "$1") \
                   <(sed -E 's/"seconds": [0-9.e-]+/"seconds": S/; s/Temps de calcul = [0-9.E-]+/T/; s@"[^"]*/(press-[0-9]+\.(png|trace))"@"\1"@' "$2") >/dev/null; }

same_files() {  # ONE OUT WHAT: OUT's document, box list and pictures are ONE's
  same_json "$1.json" "$2.json" || fail "$3: the JSON differs"
  cmp -s "$1.csv" "$2.csv" || fail "$3: the box list differs"
  for file in "$1"/*; do
    cmp -s "$file" "$2/$(basename "$file")" || fail "$3: $(basename "$file") differs"
  done
}

check_same() {  # NAME ARGS...: one process, then 1, 2 and 4 ranks
  local name="$1"
  shift
  "$cli" "$@" --out "$name-one" --boxes "$name-one.csv" --json >"$name-one.json" 2>/dev/null || { fail "$name: one process"; return; }
  for ranks in 1 2 4; do
    local out="$name-$ranks"
    if ! timeout 120 mpirun -n "$ranks" "$cli" --mpi "$@" --out "$out" --boxes "$out.csv" --json >"$out.json" 2>"$out.err"; then
      fail "$name: $ranks ranks exited non-zero"; cat "$out.err"; continue
    fi
    same_files "$name-one" "$out" "$name: $ranks ranks"
  done
  echo "same: $name ($(($(wc -l < "$name-one.csv") - 1)) boxes)"
}

# The other ranks pave rank 0's request whatever their own command lines
# say: another precision, model, budget, or an option that is no option.
mixed=(--rigorous --epsilon 0.01 --presses 2 --threads 1)
"$cli" "${mixed[@]}" --out mixed-one --boxes mixed-one.csv --json >mixed-one.json 2>/dev/null || fail "mixed: one process"
check_mixed() {  # NAME ARGS...: given to ranks 1 and 2 after rank 0's
  local out="mixed-$1"
  shift
  if ! timeout 120 mpirun -n 1 "$cli" --mpi "${mixed[@]}" --out "$out" --boxes "$out.csv" --json : \
                      -n 2 "$cli" --mpi "${mixed[@]}" "$@" --out "$out-others" >"$out.json" 2>"$out.err"; then
    fail "$out: exited non-zero"; cat "$out.err"; return
  fi
  same_files mixed-one "$out" "$out"
  [ ! -e "$out-others" ] || fail "$out: the other ranks wrote files"
  echo "same: $out"
}
check_mixed epsilon --epsilon 1e-3
check_mixed model --model 'a*exp(-k*t)' --param a=0,30 --param k=0,2
check_mixed budget --max-boxes 10 --outliers 2
check_mixed nonsense --no-such-option

check_same proven --rigorous --epsilon 0.005 --presses 3 --trace --threads 2
check_same model --model 'a*exp(-k*t) + c' --param a=0,30 --param k=0.01,2 --param c=-5,5 --data "$data" \
  --epsilon 0.05 --view auto --presses 2 --threads 1
check_same outliers --rigorous --epsilon 0.02 --outliers 1 --threads 3
# Rank 0 keeping 64 kB of recordings in memory, the rest in a file.
SIVIA_MPI_BUFFER=65536 check_same spilled --rigorous --epsilon 0.002 --threads 2
# Many threads a rank handing out at once.
check_same busy --rigorous --epsilon 0.001 --threads 4 --presses 1

# A budget counts the boxes of every rank.
timeout 60 mpirun -n 4 "$cli" --mpi --rigorous --epsilon 0.0001 --max-boxes 3000 --presses 1 --json --out budget \
  >budget.json 2>/dev/null
status=$?
[ "$status" -ne 0 ] || fail "budget: a spent budget gave status 0"
contracted=$(sed -n 's/.*"contractions": \([0-9]*\).*/\1/p' budget.json | head -1)
grep -q '"stopped_by": "max-boxes"' budget.json || fail "budget: not stopped by max-boxes"
[ "${contracted:-0}" -le 3000 ] && [ "${contracted:-0}" -ge 2500 ] || fail "budget: $contracted boxes contracted for 3000"
# However few the boxes and however many threads a rank runs, the paving
# told contracts no more over the ranks than the budget: a budget of one
# box, of fewer boxes than ranks and threads, and of a few hundred.
for case in "2 1 1" "4 3 1" "4 3 7" "4 2 400"; do
  read -r ranks threads boxes <<<"$case"
  out="budget-$ranks-$threads-$boxes"
  timeout 60 mpirun -n "$ranks" "$cli" --mpi --rigorous --epsilon 0.0001 --max-boxes "$boxes" --presses 1 \
    --threads "$threads" --json --out "$out" >"$out.json" 2>"$out.err"
  status=$?
  [ "$status" -eq 3 ] || { fail "$out: status $status for a spent budget"; cat "$out.err"; }
  grep -q '"stopped_by": "max-boxes"' "$out.json" || fail "$out: not stopped by max-boxes"
  contracted=$(sed -n 's/.*"contractions": \([0-9]*\).*/\1/p' "$out.json" | head -1)
  [ "${contracted:-0}" -ge 1 ] && [ "${contracted:-0}" -le "$boxes" ] ||
    fail "$out: ${contracted:-no} boxes contracted for $boxes on $ranks ranks of $threads threads"
done
echo "budgets: no more contracted than asked"

# A long paving, ended from outside: every process gone within 3 s, a
# failure status, nothing written.
long_run() {  # OUT: starts it in the background; its mpirun's pid in $runner
  mkdir -p "$1"
  mpirun -n 4 "$cli" --mpi --rigorous --epsilon 0.00001 --json --boxes "$1/boxes.csv" --out "$1" >"$1.json" 2>"$1.err" &
  runner=$!
  # Paving: rank 0 has opened its box list, so every rank is past MPI's start.
  for _ in $(seq 300); do
    [ -n "$(ls -A "$1")" ] && break
    sleep 0.1
  done
  [ -n "$(ls -A "$1")" ] || fail "$1: the paving did not start"
  sleep 1
}
ended_well() {  # OUT WHAT
  local start=$SECONDS status
  for _ in $(seq 150); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$runner" 2>/dev/null; then
    fail "$2: mpirun still running after 15 s"
    ps -o pid,stat,etime,args -C mpirun,sivia-cli
    pkill -KILL -f -- "--out $1\$"
    kill -KILL "$runner"
  fi
  wait "$runner"
  status=$?
  for _ in $(seq 30); do pgrep -f -- "--out $1\$" >/dev/null || break; sleep 0.1; done
  pgrep -f -- "--out $1\$" >/dev/null && fail "$2: processes left after 3 s"
  [ $((SECONDS - start)) -le 3 ] || fail "$2: took $((SECONDS - start)) s to end"
  [ "$status" -ne 0 ] || fail "$2: status 0"
  [ -z "$(ls -A "$1")" ] || fail "$2: files left: $(ls -A "$1" | tr '\n' ' ')"
  [ ! -s "$1.json" ] || fail "$2: a partial document on standard output"
  echo "$2: status $status, nothing written"
}

long_run term
kill -TERM "$runner"
ended_well term "SIGTERM to mpirun"

# A signal to one rank, as `kill` on its process gives it.
signal_rank() {  # OUT RANK SIGNAL WHAT
  long_run "$1"
  local victim=""
  for pid in $(pgrep -f -- "--mpi --rigorous --epsilon 0.00001 .*--out $1\$"); do
    grep -qz "^OMPI_COMM_WORLD_RANK=$2\$" "/proc/$pid/environ" 2>/dev/null && victim=$pid
  done
  if [ -n "$victim" ]; then
    kill "-$3" "$victim"
    ended_well "$1" "$4"
  else
    fail "rank $2 not found"; kill -TERM "$runner"; wait "$runner"
  fi
}
signal_rank told 1 TERM "SIGTERM to rank 1"
signal_rank killed 2 KILL "rank 2 killed"

[ "$failures" -eq 0 ] && echo "mpi: all passed"
exit $((failures > 0))
