#!/bin/bash
# The batch script on a cluster of one machine: munge, the Slurm
# controller and one node daemon started here, configured in WORKDIR;
# docs/cluster/sivia.sbatch submitted with 4 tasks, waited for, and its
# outputs compared with one process's.
#   slurm_test.sh SIVIA_CLI SBATCH_SCRIPT DATA_CSV WORKDIR
set -u
cli="$1"
script="$2"
data="$3"
work="$4"
rm -rf "$work" && mkdir -p "$work"/{state,spool,munge,out} && cd "$work" || exit 1
chmod 700 "$work/munge"
started=""
mounted=""
stop() {
  for pid in $started; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [ -z "$mounted" ] || umount $mounted
}
trap stop EXIT
fail() { echo "FAIL: $*"; for log in "$work"/*.log; do echo "== $log"; tail -20 "$log"; done; exit 1; }

# Ports of their own, so that a cluster already on this machine is left alone.
port=$((17000 + RANDOM % 2000))
host=$(hostname -s)
cpus=$(nproc)
[ "$cpus" -ge 4 ] || cpus=4

dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 2>/dev/null
chmod 400 "$work/munge/munge.key"
munged --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munge/seed" \
  || fail "munged did not start"
started="$(cat "$work/munge/munged.pid")"

cat >"$work/slurm.conf" <<EOF
ClusterName=sivia-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=$(id -un)
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$work/slurm.conf"

# slurmd starts only where a cgroup file system is mounted. A bare chroot
# has none: a scratch one stands in, in this process's mount namespace
# (none of Slurm's cgroup plugins is used).
if ! grep -qs ' /sys/fs/cgroup ' /proc/mounts; then
  if mount -t tmpfs -o size=1m,mode=755 sivia-cgroup /sys/fs/cgroup 2>/dev/null; then
    mounted=/sys/fs/cgroup
    mkdir -p /sys/fs/cgroup/systemd
    mount -t cgroup -o none,name=systemd sivia-cgroup /sys/fs/cgroup/systemd 2>/dev/null && mounted="/sys/fs/cgroup/systemd $mounted"
  else
    echo "slurm: skipped: no cgroup file system here, and none can be mounted"
    exit 77
  fi
fi
slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
started="$started $!"
slurmd -D -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
started="$started $!"
for _ in $(seq 100); do
  sinfo -h -o %t 2>/dev/null | grep -qE '^(idle|mix|alloc)' && break
  sleep 0.2
done
sinfo -h -o %t 2>/dev/null | grep -qE '^idle' || fail "the node did not come up: $(sinfo 2>&1)"

# As root where CI runs, no network but this machine's.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_btl=self,vader
export OMPI_MCA_btl_vader_single_copy_mechanism=none
args=(--model 'a*exp(-k*t) + c' --param a=0,30 --param k=0.01,2 --param c=-5,5 --data "$data" --epsilon 0.05
      --presses 2 --threads 1 --json)
"$cli" "${args[@]}" --out one >one.json 2>/dev/null || fail "one process"
job=$(SIVIA_CLI="$cli" sbatch --parsable -n 4 -o "$work/job.log" -D "$work" "$script" "${args[@]}" --out out) \
  || fail "sbatch refused the script"
for _ in $(seq 600); do
  state=$(scontrol show job "$job" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p')
  case "$state" in COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY) break ;; esac
  sleep 0.2
done
[ "$state" = COMPLETED ] || fail "job $job ended $state: $(cat "$work/job.log")"
tasks=$(scontrol show job "$job" | sed -n 's/.*NumTasks=\([0-9]*\).*/\1/p')

# The document (the script's standard output is the job's log, reports
# and JSON alike) and the pictures, as one process writes them.
norm() { sed -E 's/"seconds": [0-9.e-]+/"seconds": S/; s/Temps de calcul = [0-9.E-]+/T/; s@"(one|out)/@"@' "$1"; }
diff <(norm one.json) <(norm job.log) >/dev/null || fail "the job's JSON differs from one process's"
for file in one/*; do
  cmp -s "$file" "out/$(basename "$file")" || fail "the job's $(basename "$file") differs"
done
echo "slurm: job $job of $tasks tasks wrote the outputs of one process"
