#!/usr/bin/env bash
# Compares the benchmarks of two commits in one run:
#   bash scripts/bench-compare.sh OLD NEW [FILTER]
# Each commit is checked out in a worktree of its own under build-bench/
# (kept for the next run) and built Release without the test suite, so
# that only the program and its benchmarks are made. Then every benchmark program that both commits have runs on
# one core, the two commits interleaved (old first in odd rounds, new first
# in even ones), ROUNDS times (3 unless set). The table gives each
# benchmark's minimum real time for both and their ratio NEW/OLD; a ratio
# over 1.1 is flagged with "<<". A program that fails (an abort, a crash)
# does not stop the comparison: it is named at the end with its status,
# and a benchmark that reported an error instead of a time is marked "!!".
# A second table sets the sizes of one benchmark side by side: its time
# per unit (per_member, per_page...) at each "members:" size for both
# commits, and the largest size's over the smallest's.
# FILTER is Google Benchmark's --benchmark_filter (a regular expression over
# "program/benchmark" is not supported: name programs in BENCHES instead,
# e.g. BENCHES="financereports_bench startup_bench"). CORE picks the core
# (default: the last one this process may use).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD NEW [FILTER]" >&2
  exit 2
fi
old=$(git -C "$here" rev-parse --verify "$1^{commit}")
new=$(git -C "$here" rev-parse --verify "$2^{commit}")
filter="${3:-.}"
rounds="${ROUNDS:-3}"
core="${CORE:-$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')}"
work="$here/build-bench"
mkdir -p "$work"
bash "$here/scripts/setup.sh"

# Builds the benchmark programs of one commit; prints the folder that holds them.
build_commit() {
  # The build folder sits inside the worktree, so that a compiler cache
  # finds the same relative paths for both commits.
  local sha=$1 tree="$work/src-${1:0:12}"
  local out="$tree/build-release"
  if [ ! -d "$tree" ]; then
    git -C "$here" worktree add --detach --force "$tree" "$sha" >/dev/null 2>&1
  fi
  # Without the test suite, with the benchmarks in the default build (the
  # option every commit knows: later ones build them only when asked).
  cmake -S "$tree" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVEL_BUILD_TESTS=OFF \
    -DTOVEL_BUILD_BENCH=ON >/dev/null
  cmake --build "$out" -j"$(nproc)" >&2
  echo "$out/bench"
}

echo "== building $old" >&2
old_bin=$(build_commit "$old")
echo "== building $new" >&2
new_bin=$(build_commit "$new")

if [ -n "${BENCHES:-}" ]; then
  read -r -a programs <<<"$BENCHES"
else
  programs=()
  for p in "$old_bin"/*_bench; do
    n=$(basename "$p")
    [ -x "$new_bin/$n" ] && programs+=("$n")
  done
fi

results="$work/results-${old:0:12}-${new:0:12}"
rm -rf "$results"
mkdir -p "$results"
export QT_QPA_PLATFORM=offscreen
for ((r = 1; r <= rounds; r++)); do
  for n in "${programs[@]}"; do
    if ((r % 2)); then order=(old new); else order=(new old); fi
    for side in "${order[@]}"; do
      if [ "$side" = old ]; then bin=$old_bin; else bin=$new_bin; fi
      [ -x "$bin/$n" ] || continue
      echo "== round $r: $n ($side)" >&2
      # A program that fails (an abort, an error) is marked and the
      # comparison goes on with the next one.
      status=0
      taskset -c "$core" "$bin/$n" --benchmark_filter="$filter" --benchmark_format=json \
        --benchmark_out="$results/$side-$n-$r.json" --benchmark_out_format=json \
        >/dev/null 2>"$results/$side-$n-$r.err" || status=$?
      if [ "$status" -ne 0 ]; then
        echo "== $n ($side) failed in round $r with status $status" >&2
        echo "$side $n $r $status" >>"$results/failed"
      fi
    done
  done
done

python3 - "$results" "${old:0:7}" "${new:0:7}" <<'PY'
import glob, json, os, sys
folder, old, new = sys.argv[1:4]
best = {"old": {}, "new": {}}
order = []
# What failed: whole programs (by side) and benchmarks that reported an
# error instead of a time (by side).
failed = {"old": {}, "new": {}}
errors = {"old": {}, "new": {}}
failed_path = os.path.join(folder, "failed")
if os.path.exists(failed_path):
    with open(failed_path) as f:
        for line in f:
            side, program, _round, status = line.split()
            failed[side][program] = status
# Every run's results, read once: (side, program, benchmarks). A file that
# does not read (a program cut short, or one the filter left nothing to
# run) gives none.
runs = []
for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
    side, rest = os.path.basename(path).split("-", 1)
    program = rest.rsplit("-", 1)[0]
    try:
        with open(path) as f:
            runs.append((side, program, json.load(f).get("benchmarks", [])))
    except (OSError, ValueError):
        continue
for side, program, benchmarks in runs:
    for b in benchmarks:
        if b.get("run_type") == "aggregate":
            continue
        key = program + " " + b["name"]
        if key not in order:
            order.append(key)
        if b.get("error_occurred"):
            errors[side][key] = b.get("error_message", "error")
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        t = b["real_time"] * scale
        best[side][key] = min(t, best[side].get(key, t))

def shown(t):
    for unit, f in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= f:
            return "%.3g %s" % (t / f, unit)
    return "%.3g ns" % (t / 1e-9)

def cell(side, key):
    t = best[side].get(key)
    if t is not None:
        return shown(t)
    return "error" if key in errors[side] else "-"

width = max([len(k) for k in order] + [9])
print("%-*s  %12s  %12s  %6s" % (width, "benchmark", old, new, "ratio"))
flagged = 0
for key in order:
    o, n = best["old"].get(key), best["new"].get(key)
    why = [side + ": " + errors[side][key] for side in ("old", "new") if key in errors[side]]
    if o is None or n is None:
        print("%-*s  %12s  %12s  %6s%s" % (width, key, cell("old", key), cell("new", key), "",
                                           "  !! " + "; ".join(why) if why else ""))
        continue
    ratio = n / o if o > 0 else float("inf")
    mark = "  <<" if ratio > 1.1 else ""
    flagged += ratio > 1.1
    print("%-*s  %12s  %12s  %6.2f%s" % (width, key, shown(o), shown(n), ratio, mark))
for side in ("old", "new"):
    for program, status in sorted(failed[side].items()):
        print("!! %s (%s) failed with status %s: its benchmarks after the failure are missing"
              % (program, side, status))
print("%d benchmarks, %d over 1.1, %d programs failed, %d benchmarks reported an error"
      % (len(order), flagged, len(failed["old"]) + len(failed["new"]),
         len(errors["old"]) + len(errors["new"])))

# The sizes side by side: the lowest time per unit of each size.
units = {"old": {}, "new": {}}
rows = []
for side, program, benchmarks in runs:
    for b in benchmarks:
        parts = b["name"].split("/")
        size = [p for p in parts if p.startswith("members:")]
        per = [k for k in b if k.startswith("per_") and k != "per_family_instance_index"]
        if b.get("run_type") == "aggregate" or not size or not per:
            continue
        key = (program + " " + "/".join(p for p in parts if p not in size), per[0])
        if key not in rows:
            rows.append(key)
        sizes = units[side].setdefault(key, {})
        n = int(size[0].split(":")[1])
        sizes[n] = min(b[per[0]], sizes.get(n, b[per[0]]))
if rows:
    print()
    print("time per unit at each size (largest/smallest)")
    for key in rows:
        line = "%s %s" % key
        for side, name in (("old", old), ("new", new)):
            sizes = units[side].get(key)
            if not sizes:
                continue
            ns = sorted(sizes)
            growth = sizes[ns[-1]] / sizes[ns[0]] if sizes[ns[0]] > 0 else float("inf")
            line += "  | %s: %s  (%.2f)" % (
                name, "  ".join("%d: %s" % (n, shown(sizes[n])) for n in ns), growth)
        print(line)
PY
