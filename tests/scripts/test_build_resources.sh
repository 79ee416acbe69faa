#!/usr/bin/env bash
# scripts/build-jobs and scripts/build-disk on machines of other sizes, faked through the figures they
# read. Usage: test_build_resources.sh SOURCE_DIR
set -uo pipefail
root=${1:?source folder}
# The run's own count must not stand in for the machine's.
unset VORLEN_JOBS
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
gb_kb() { echo $(($1 * 1024 * 1024)); }

# kind, cores, available GB, expected count, a word the reason names
while read -r kind cores avail expected word; do
  out=$(VORLEN_CORES="$cores" VORLEN_MEM_AVAILABLE_KB="$(gb_kb "$avail")" \
    "$root/scripts/build-jobs" "$kind" 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "$kind, $cores cores, $avail GB: status $status ($out)"
  [ "${out%% *}" = "$expected" ] || fail "$kind, $cores cores, $avail GB: '$out', expected $expected jobs"
  [[ "$out" == *"$word"* ]] || fail "$kind, $cores cores, $avail GB: '$out' does not say '$word'"
done <<'CASES'
sanitize 15 21 6 memory
plain 15 21 9 memory
plain 15 64 15 cores
sanitize 15 64 15 cores
sanitize 4 7 2 memory
plain 4 7 3 memory
fuzz 4 7 2 memory
plain 1 7 1 cores
CASES

# Whatever the count, its jobs fit in 60 % of the memory, and one more would not: every available size
# from 4 to 40 GB.
for kind in plain sanitize; do
  per_job_mb=$(VORLEN_CORES=1 VORLEN_MEM_AVAILABLE_KB="$(gb_kb 1000)" "$root/scripts/build-jobs" "$kind" |
    sed -E 's/.*about ([0-9]+) MB.*/\1/')
  [[ "$per_job_mb" =~ ^[0-9]+$ ]] || fail "$kind: no per-job figure in the reason"
  for avail in $(seq 4 40); do
    count=$(VORLEN_CORES=64 VORLEN_MEM_AVAILABLE_KB="$(gb_kb "$avail")" \
      "$root/scripts/build-jobs" "$kind" | cut -d' ' -f1)
    budget_mb=$((avail * 1024 * 60 / 100))
    if [ $((count * per_job_mb)) -gt "$budget_mb" ] || [ $(((count + 1) * per_job_mb)) -le "$budget_mb" ]; then
      fail "$kind with $avail GB: $count jobs of $per_job_mb MB against 60 %"
    fi
  done
done

# Too little memory for one job: no build starts, and the message names memory.
out=$(VORLEN_CORES=4 VORLEN_MEM_AVAILABLE_KB="$(gb_kb 2)" "$root/scripts/build-jobs" sanitize 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "2 GB: status $status, expected 1"
[[ "$out" == *"not enough memory"* ]] || fail "2 GB: '$out' does not name memory"

# scripts/test stops on its first line, before it installs or builds anything.
out=$(VORLEN_MEM_AVAILABLE_KB="$(gb_kb 1)" VORLEN_SANITIZE=1 "$root/scripts/test" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "scripts/test with 1 GB went on"
[[ "$(head -1 <<<"$out")" == *"not enough memory for a sanitize build"* ]] ||
  fail "scripts/test with 1 GB: first line '$(head -1 <<<"$out")'"

# VORLEN_JOBS wins over the machine, but must be a count.
out=$(VORLEN_JOBS=3 VORLEN_MEM_AVAILABLE_KB="$(gb_kb 1)" "$root/scripts/build-jobs" sanitize 2>&1)
[ "${out%% *}" = 3 ] || fail "VORLEN_JOBS=3: '$out'"
for bad in 0 -2 four ""; do
  [ -n "$bad" ] || continue
  VORLEN_JOBS=$bad "$root/scripts/build-jobs" plain >/dev/null 2>&1
  [ $? -eq 2 ] || fail "VORLEN_JOBS='$bad' was taken"
done

# The disk check: what a whole build takes, plus what the compiler cache may still grow by.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cache"
check_disk() {
  CCACHE_DIR="$scratch/cache" VORLEN_DISK_FREE_KB="$(gb_kb "$2")" "$root/scripts/build-disk" "$1" "$scratch/$3" 2>&1
}
out=$(env -u CCACHE_MAXSIZE bash -c "$(declare -f check_disk gb_kb); root=$root scratch=$scratch; check_disk sanitize 20 build-asan")
[ $? -eq 0 ] || fail "20 GB free for a sanitizer build: '$out'"
out=$(env -u CCACHE_MAXSIZE bash -c "$(declare -f check_disk gb_kb); root=$root scratch=$scratch; check_disk sanitize 5 build-asan")
[ $? -eq 1 ] || fail "5 GB free for a sanitizer build passed"
[[ "$out" == *"not enough disk"* ]] || fail "5 GB free: '$out' does not name the disk"
if command -v ccache >/dev/null; then
  out=$(CCACHE_MAXSIZE=12G bash -c "$(declare -f check_disk gb_kb); root=$root scratch=$scratch; check_disk sanitize 20 build-asan")
  [ $? -eq 1 ] || fail "20 GB free beside an empty 12 GB cache passed"
  [[ "$out" == *"compiler cache may grow by 12.0 GB"* ]] || fail "cache headroom: '$out'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
