#!/bin/bash
# A paving across the tasks of a Slurm job, one MPI rank a task:
#
#   sbatch -n 4 docs/cluster/sivia.sbatch --rigorous --epsilon 0.001 --out results
#
# Every argument after the script is sivia-cli's. Rank 0 writes the outputs
# (--out, --boxes) and its standard output goes to the job's log (sbatch
# -o). Each task paves on --threads threads, or on the CPUs Slurm gives it
# (sbatch -c N). The program is $SIVIA_CLI, or sivia-cli on the PATH.
#
# The job needs -n times -c CPUs free at once (-n 16 -c 4: 64): Slurm holds
# it pending until the cluster has them, and for ever on one that has
# fewer, before this script runs. Ask for what the cluster has (sinfo -o %C
# counts its CPUs): on one machine of 4 cores, sbatch -n 4 -c 1 or -n 2 -c 2.
#SBATCH --job-name=sivia
set -eu

cli="${SIVIA_CLI:-$(command -v sivia-cli || true)}"
if [ -z "$cli" ] || [ ! -x "$cli" ]; then
  echo "sivia.sbatch: no sivia-cli: set SIVIA_CLI or put it on the PATH" >&2
  exit 2
fi

threads=()
if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then
  case " $* " in *" --threads "* | *" --threads="*) ;; *) threads=(--threads "$SLURM_CPUS_PER_TASK") ;; esac
fi

# Debian's Open MPI starts under srun through PMIx only.
exec srun --mpi=pmix "$cli" --mpi "${threads[@]}" "$@"
