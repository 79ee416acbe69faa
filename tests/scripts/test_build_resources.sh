#!/usr/bin/env bash
# scripts/build-jobs and scripts/build-disk on machines of other sizes, faked through the figures they
# read. Usage: test_build_resources.sh SOURCE_DIR
set -uo pipefail
root=${1:?source folder}
# The run's own count must not stand in for the machine's.
unset VORLEN_JOBS
# Nor the cache verdict of the run that started this test.
unset VORLEN_CCACHE_CHECKED CCACHE_DISABLE
# Nor which suite that run is (the faked .ci/run phases below read it).
unset VORLEN_SANITIZE CCACHE_STATSLOG
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
gb_kb() { echo $(($1 * 1024 * 1024)); }

# kind, cores, available GB, expected compiles and links, a word the reason names
while read -r kind cores avail expected links word; do
  out=$(VORLEN_CORES="$cores" VORLEN_MEM_AVAILABLE_KB="$(gb_kb "$avail")" \
    "$root/scripts/build-jobs" "$kind" 2>&1)
  status=$?
  first=$(head -1 <<<"$out")
  [ "$status" -eq 0 ] || fail "$kind, $cores cores, $avail GB: status $status ($out)"
  [[ "$first" =~ ^$expected\ jobs?,\ $links\ links?\  ]] ||
    fail "$kind, $cores cores, $avail GB: '$first', expected $expected jobs and $links links"
  [[ "$first" == *"$word"* ]] || fail "$kind, $cores cores, $avail GB: '$first' does not say '$word'"
  [[ "$(sed -n 2p <<<"$out")" =~ ^[1-9][0-9]*\ tests?\ \( ]] || fail "$kind, $cores cores, $avail GB: no test count"
done <<'CASES'
plain 15 22 15 3 cores
sanitize 15 22 15 3 cores
fuzz 15 22 15 3 cores
plain 15 14 11 3 memory
sanitize 15 14 7 3 memory
plain 4 8 4 1 cores
sanitize 4 8 2 1 memory
fuzz 4 8 4 1 cores
fuzz 4 3 3 1 memory
plain 1 7 1 1 cores
CASES

# Whatever the counts, the compiles beside the links and the app's link fit in 60 % of the memory, and
# one compile more would not unless the cores bound them: every available size from 5 to 40 GB.
for kind in plain sanitize fuzz; do
  reason=$(VORLEN_CORES=1 VORLEN_MEM_AVAILABLE_KB="$(gb_kb 1000)" "$root/scripts/build-jobs" "$kind")
  compile_mb=$(sed -nE 's/.*compile about ([0-9]+) MB.*/\1/p' <<<"$reason")
  link_mb=$(sed -nE 's/.*a link ([0-9]+) MB.*/\1/p' <<<"$reason")
  app_mb=$(sed -nE "s/.*the app's link ([0-9]+) MB.*/\\1/p" <<<"$reason")
  app_mb=${app_mb:-0}
  [[ "$compile_mb$link_mb" =~ ^[0-9]+$ ]] || fail "$kind: no figures in '$reason'"
  for avail in $(seq 5 40); do
    budget_mb=$((avail * 1024 * 60 / 100))
    if ! out=$(VORLEN_CORES=64 VORLEN_MEM_AVAILABLE_KB="$(gb_kb "$avail")" "$root/scripts/build-jobs" "$kind" \
      2>/dev/null); then
      [ $((compile_mb + link_mb + app_mb)) -gt "$budget_mb" ] || fail "$kind with $avail GB: refused"
      continue
    fi
    first=$(head -1 <<<"$out")
    count=${first%% *}
    links=$(sed -E 's/^[0-9]+ jobs?, ([0-9]+) links?.*/\1/' <<<"$first")
    used=$((count * compile_mb + links * link_mb + app_mb))
    if [ "$used" -gt "$budget_mb" ] || { [ "$count" -lt 64 ] && [ $((used + compile_mb)) -le "$budget_mb" ]; }; then
      fail "$kind with $avail GB: $count compiles and $links links ($used MB) against 60 % ($budget_mb MB)"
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
[[ "$out" == "3 jobs, 1 link (VORLEN_JOBS)"$'\n'"3 tests (VORLEN_JOBS)" ]] || fail "VORLEN_JOBS=3: '$out'"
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

# A compiler cache folder that cannot be written: the build goes on without the cache and says so once,
# also when a script it starts reads the settings again.
out=$(CCACHE_DIR="$scratch/not-a-folder/cache" bash -c '
  touch "$(dirname "$CCACHE_DIR")"; root=$1
  . "$root/scripts/ccache-env"; echo "disable=${CCACHE_DISABLE:-}"
  bash -c ". \"$root/scripts/ccache-env\"; echo \"inner disable=\${CCACHE_DISABLE:-}\""' _ "$root" 2>&1)
[ "$(grep -c "cannot be written" <<<"$out")" -eq 1 ] || fail "unwritable cache: said $(grep -c "cannot be written" <<<"$out") times: '$out'"
grep -qx "disable=1" <<<"$out" && grep -qx "inner disable=1" <<<"$out" || fail "unwritable cache still used: '$out'"
out=$(CCACHE_DIR="$scratch/cache" bash -c 'root=$1; . "$root/scripts/ccache-env"; echo "disable=${CCACHE_DISABLE:-}"' _ "$root" 2>&1)
[ "$out" = "disable=" ] || fail "writable cache: '$out'"

# .ci/run, its phases faked: a second run in the same clone waits for the first, and the summary gives each
# build phase's cache hit rate.
clone="$scratch/clone"
mkdir -p "$clone/.ci" "$clone/scripts"
cp "$root/.ci/run" "$clone/.ci/run"
cp "$root/scripts/ccache-env" "$clone/scripts/ccache-env"
for stub in install-deps check-format fuzz; do printf '#!/usr/bin/env bash\n' >"$clone/scripts/$stub"; done
cat >"$clone/scripts/test" <<'STUB'
#!/usr/bin/env bash
# Three lookups, one of them a hit; the sanitizer pass all misses.
if [ -n "${VORLEN_SANITIZE:-}" ]; then printf 'cache_miss\n' >>"$CCACHE_STATSLOG"; exit 0; fi
printf '# a.cpp\ndirect_cache_hit\n# b.cpp\ncache_miss\n# c.cpp\ncache_miss\n' >>"$CCACHE_STATSLOG"
STUB
chmod +x "$clone/.ci/run" "$clone/scripts/"*
exec 7>"$clone/.ci-run.lock"
flock 7
CCACHE_DIR="$scratch/cache" "$clone/.ci/run" >"$scratch/second.log" 2>&1 &
second=$!
for _ in $(seq 100); do grep -q "waiting for the other" "$scratch/second.log" && break; sleep 0.1; done
grep -q "waiting for the other" "$scratch/second.log" || fail "second .ci/run did not say it waits"
kill -0 "$second" 2>/dev/null || fail "second .ci/run did not wait: $(cat "$scratch/second.log")"
flock -u 7
wait "$second" || fail "second .ci/run failed: $(cat "$scratch/second.log")"
grep -qE '^  suite .*cache hits 1 of 3 compiles \(33 %\)$' "$scratch/second.log" ||
  fail "suite's cache hit rate missing: $(cat "$scratch/second.log")"
grep -qE '^  sanitizer suite .*cache hits 0 of 1 compiles \(0 %\)$' "$scratch/second.log" ||
  fail "sanitizer suite's cache hit rate missing: $(cat "$scratch/second.log")"
grep -qE '^  format +[0-9]+:[0-9]+$' "$scratch/second.log" || fail "a phase without compiles shows a hit rate"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
