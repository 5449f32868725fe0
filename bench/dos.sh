#!/usr/bin/env bash
# The DOS benchmark: votelist.com against a plain writer of the same screens
# (bench/dos/plain_writer.cpp, which scrolls through the BIOS), both run in
# DOSBox 0.74 at cycles=fixed 3000, about a 386SX. DOSBox runs no faster than
# that, so a run's wall time is its emulated time on any host that keeps up;
# the figures below show that it did.
#
#   bench/dos.sh [--rounds N] [--records N] [--against OTHER.COM]
#
# Every key is typed ahead (bench/dos/typeahead.cpp puts one Enter per record
# in the BIOS's buffer), so nothing waits. Each round runs every program on
# the vote file of N records (60 unless told) and on one of no record, which
# is DOSBox's own start-up and end with the program's start; a program's net
# time in a round is the one less the other, and the round's ratio is
# votelist's net time over the plain writer's. Who goes first rotates from
# round to round. --against times another votelist.com in the same rounds.
# bench/README.md says more. The script fails only when a build or a run
# fails (or the screens differ), never on a number.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench-dos"
rounds=11
records=60
against=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds="${2:?--rounds needs a value}"; shift 2 ;;
    --records) records="${2:?--records needs a value}"; shift 2 ;;
    --against) against="$(realpath "${2:?--against needs a file}")"; shift 2 ;;
    *) echo "usage: bench/dos.sh [--rounds N] [--records N] [--against OTHER.COM]" >&2; exit 2 ;;
  esac
done
dosbox=$(command -v dosbox) ||
  { echo "bench/dos.sh needs DOSBox: the Debian package dosbox" >&2; exit 1; }

cmake -S "$root" -B "$build/dos" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386-dos.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVOTELIST_BENCH=ON >/dev/null
cmake --build "$build/dos" >/dev/null
cmake -S "$root" -B "$build/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/host" --target make_sample_votes >/dev/null

# The vote files: the sample maker's five candidates over and over.
files="$build/files"
rm -rf "$files" "$build/runs"
mkdir -p "$files" "$build/runs"
"$build/host/tools/make_sample_votes" "$files/sample.dat" >/dev/null
for ((i = 0; i < records; i++)); do
  dd if="$files/sample.dat" bs=480 skip=$((i % 5)) count=1 status=none
done >"$files/records.dat"
: >"$files/empty.dat"

programs=(votelist plain)
declare -A program_file=([votelist]="$build/dos/votelist.com" [plain]="$build/dos/plain_writer.com")
if [[ -n "$against" ]]; then
  programs+=(against)
  program_file[against]="$against"
fi

# The DOSBox of the DOS tests, but at a fixed 3000 cycles a millisecond.
configuration=$(sed 's/^cycles=max$/cycles=fixed 3000/' "$root/tests/e2e/dos/dosbox.conf")
grep -qx 'cycles=fixed 3000' <<<"$configuration" ||
  { echo "tests/e2e/dos/dosbox.conf has no cycles=max line to fix" >&2; exit 1; }

# run NAME PROGRAM RECORDS: one DOSBox run of PROGRAM on the vote file of
# RECORDS records (or none), every key typed ahead. Prints "WALL CPU" in
# milliseconds: the run's wall time and DOSBox's own processor time in it.
run() {
  local name=$1 program=$2 count=$3 directory="$build/runs/$1"
  mkdir -p "$directory"
  cp "${program_file[$program]}" "$directory/PROGRAM.COM"
  cp "$build/dos/typeahead.com" "$directory/AHEAD.COM"
  if ((count == 0)); then
    cp "$files/empty.dat" "$directory/NUVVOTES.DAT"
  else
    cp "$files/records.dat" "$directory/NUVVOTES.DAT"
  fi
  rm -f "$directory/AHEAD.TXT" "$directory/SCREEN.BIN"
  printf '%s\n' "$configuration" >"$directory/dosbox.conf"
  printf '@ECHO OFF\r\nAHEAD %d PROGRAM.COM\r\nEXIT\r\n' "$count" >"$directory/RUN.BAT"
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time env -i HOME="$directory" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$dosbox" -conf "$directory/dosbox.conf" -c "mount c \"$directory\"" -c "c:" \
    -c "RUN.BAT" -c "exit" >"$directory/dosbox.log" 2>&1; } 2>&1)
  local result
  result=$(tr -d '\r' <"$directory/AHEAD.TXT" 2>/dev/null || echo "no AHEAD.TXT")
  if [[ "$result" != "status 0 keys-left 0" ]]; then
    echo "$name: $result (see $directory)" >&2
    exit 1
  fi
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$times"
}

echo "== load before: $(uptime)"
version=$("$dosbox" --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\),.*/DOSBox \1/p')
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
echo "== $(nproc) CPUs, $(uname -sr), $version, commit $commit"
echo "== $records records, every key typed ahead; cycles=fixed 3000; $rounds rounds"

kinds=()
for program in "${programs[@]}"; do kinds+=("$program:$records" "$program:0"); done
results="$build/results.txt"
: >"$results"
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < ${#kinds[@]}; k++)); do
    kind=${kinds[$(((k + round) % ${#kinds[@]}))]}
    program=${kind%%:*}
    count=${kind##*:}
    echo "$round $program $count $(run "$program-$count" "$program" "$count")" >>"$results"
  done
  # The listings' screens are the same, so the two programs did the same work.
  for program in "${programs[@]}"; do
    screen="$build/runs/$program-$records/SCREEN.BIN"
    cmp -s "$build/runs/votelist-$records/SCREEN.BIN" "$screen" || {
      echo "the screen $program left differs from votelist.com's (see $build/runs)" >&2
      exit 1
    }
  done
done

# Per program: the start-up and the timed run (median, p10 .. p90), the net
# time, a record's share of it and DOSBox's own processor time in it; then
# each program's ratios to the plain writer, round by round.
awk -v records="$records" -v programs="${programs[*]}" '
  function stats(values, n,    i, j, t, sorted) {
    for (i = 1; i <= n; i++) sorted[i] = values[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
    median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    p10 = sorted[int(0.1 * (n - 1)) + 1]; p90 = sorted[n - int(0.1 * (n - 1))]
  }
  { wall[$2, $3, $1] = $4; cpu[$2, $3, $1] = $5; if ($1 + 1 > n) n = $1 + 1 }
  END {
    count = split(programs, names, " ")
    label["votelist"] = "votelist.com"; label["plain"] = "plain writer"
    label["against"] = "--against"
    printf "%-13s %-21s %-23s %-8s %-9s %s\n", "", "no record (start-up)", records " records",
           "net", "a record", "DOSBox CPU in the net"
    for (p = 1; p <= count; p++) {
      name = names[p]
      for (r = 0; r < n; r++) {
        start[r + 1] = wall[name, 0, r]; timed[r + 1] = wall[name, records, r]
        net[name, r] = timed[r + 1] - start[r + 1]; nets[r + 1] = net[name, r]
        used[r + 1] = cpu[name, records, r] - cpu[name, 0, r]
      }
      stats(start, n); s = sprintf("%d ms (%d .. %d)", median, p10, p90)
      stats(timed, n); t = sprintf("%d ms (%d .. %d)", median, p10, p90)
      stats(used, n); u = median
      stats(nets, n)
      printf "%-13s %-21s %-23s %-8s %-9s %d ms\n", label[name], s, t, median " ms",
             sprintf("%.1f ms", median / records), u
    }
    for (p = 1; p <= count; p++) {
      name = names[p]
      if (name == "plain") continue
      for (r = 0; r < n; r++) ratio[r + 1] = net[name, r] / net["plain", r]
      stats(ratio, n)
      printf "%s over the plain writer, net time, median of the rounds: %.2f (%.2f .. %.2f)\n",
             label[name], median, p10, p90
    }
  }' "$results"
echo "== load after: $(uptime)"
