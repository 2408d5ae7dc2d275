#!/bin/bash
# The paving across ranks against one process, on this machine: each set
# up run three times, the fastest kept (the machine is shared), then the
# ratios the ranks are held to.
#   bench/mpi_bench.sh [BUILD_DIR]      default build/default
set -eu
build="${1:-build/default}"
bench="$build/bench/mpi_bench"
[ -x "$bench" ] || { echo "mpi_bench.sh: no $bench (build with an MPI installed)" >&2; exit 2; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
# Each rank's threads on any core: mpirun would bind one or two ranks to a
# core each.
export OMPI_MCA_hwloc_base_binding_policy=none

fastest() {  # what to run...: the fewest seconds of three runs
  local best=""
  for _ in 1 2 3; do
    local line seconds
    line=$("$@")
    echo "  $line" >&2
    seconds=$(echo "$line" | sed -n 's/.*: \([0-9.]*\) s,.*/\1/p')
    if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; fi
  done
  echo "$best"
}

echo "a*exp(-k*t) + c, 40 measurements, precision 0.01:"
one_rank=$(fastest mpirun -n 1 "$bench" --mpi --threads 1)
four_ranks=$(fastest mpirun -n 4 "$bench" --mpi --threads 1)
twelve_threads=$(fastest "$bench" --threads 12)
four_by_three=$(fastest mpirun -n 4 "$bench" --mpi --threads 3)
awk -v a="$one_rank" -v b="$four_ranks" -v c="$twelve_threads" -v d="$four_by_three" 'BEGIN {
  printf "1 rank x 1 thread %.2f s; 4 ranks x 1 thread %.2f s: speed-up %.2f (held to at least 3)\n", a, b, a / b
  printf "one process on 12 threads %.2f s; 4 ranks x 3 threads %.2f s: %.0f%% of it (held to at most 115%%)\n", c, d, 100 * d / c
}'
