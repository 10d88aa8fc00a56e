#!/usr/bin/env python3
"""Runs the benchmarks named in bench/budgets.json and prints each figure beside its target.

Called by scripts/budgets after the release build. A row names a benchmark executable ("bench":
"core" is build/release/bench/bench_core) and one of its benchmarks by name (the reported name, or
its start up to a "/"); the figure is its time in "unit", or a counter ("counter"), optionally less
another benchmark's time ("minus") or another counter ("minusCounter"); "perEnemyOver" with
"enemies" compares the cost per enemy of two runs. A "soakRounds" row runs the soak (tests/soak)
that many rounds and reports its headless stepping rate over real time. The target is one of
"below", "atMost", "atLeast". "display": true rows need a display; without one they run under
xvfb-run, on two cores.
"""

import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release")
TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class BenchFailed(LookupError):
    """The benchmark ran and refused its own figure (it checks its target itself)."""


def usage():
    print("usage: scripts/budgets [--no-display] [--bench NAME]...", file=sys.stderr)
    sys.exit(2)


def parse_args(argv):
    no_display = False
    only = []
    i = 0
    while i < len(argv):
        if argv[i] == "--no-display":
            no_display = True
        elif argv[i] == "--bench" and i + 1 < len(argv):
            only.append(argv[i + 1])
            i += 1
        else:
            usage()
        i += 1
    return no_display, only


def display_prefix():
    """How to run a window benchmark: on two cores, under a virtual display when there is none."""
    prefix = ["taskset", "-c", "0,1"] if shutil.which("taskset") else []
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return prefix, None
    if not shutil.which("xvfb-run"):
        return None, "no display and no xvfb-run"
    return prefix + ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"], None


def run_bench(bench, names, display):
    exe = os.path.join(BUILD, "bench", "bench_" + bench)
    if not os.path.exists(exe):
        return None, "no " + os.path.relpath(exe, ROOT)
    prefix = []
    if display:
        prefix, why = display_prefix()
        if prefix is None:
            return None, why
    pattern = "^(" + "|".join(re.escape(n) + "(/.*)?" for n in sorted(names)) + ")$"
    cmd = prefix + [exe, "--benchmark_format=json", "--benchmark_filter=" + pattern]
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1") if display else None
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, cwd=ROOT)
    try:
        report = json.loads(done.stdout)
    except json.JSONDecodeError:
        return None, "bench_%s did not report (exit %d): %s" % (bench, done.returncode, done.stderr.strip()[-200:])
    return report.get("benchmarks", []), None


def find(results, name):
    for r in results:
        if r.get("run_type", "iteration") != "iteration":
            continue
        if r["name"] == name or r["name"].startswith(name + "/"):
            return r
    return None


def seconds(r):
    return r["real_time"] * TO_SECONDS[r.get("time_unit", "ns")]


def figure(row, results):
    """The row's figure in its unit, or raises LookupError with why there is none."""
    r = find(results, row["name"])
    if r is None:
        raise LookupError("no benchmark " + row["name"])
    if r.get("error_occurred"):
        raise BenchFailed(r.get("error_message", "failed"))
    if "counter" in row:
        value = r[row["counter"]]
        if "minusCounter" in row:
            value -= r[row["minusCounter"]]
        return value
    value = seconds(r)
    if "minus" in row:
        base = find(results, row["minus"])
        if base is None:
            raise LookupError("no benchmark " + row["minus"])
        value -= seconds(base)
    if "perEnemyOver" in row:
        other = find(results, row["perEnemyOver"])
        if other is None:
            raise LookupError("no benchmark " + row["perEnemyOver"])
        many, few = row["enemies"]
        base = seconds(find(results, row["minus"])) if "minus" in row else 0.0
        return (value / many) / ((seconds(other) - base) / few)
    return value / TO_SECONDS[row["unit"]]


def headless_speed(row):
    """The soak's stepping rate over real time: bot fights in the arena, boot and reloads left out."""
    exe = os.path.join(BUILD, "tests", "test_soak")
    if not os.path.exists(exe):
        raise LookupError("no " + os.path.relpath(exe, ROOT))
    env = dict(os.environ, BULWARK_SOAK_ROUNDS=str(row["soakRounds"]))
    done = subprocess.run([exe], capture_output=True, text=True, env=env)
    m = re.search(r"\(([0-9.]+) x real time\)", done.stdout)
    if not m:
        raise LookupError("the soak did not report its rate (exit %d)" % done.returncode)
    return float(m.group(1))


def target_text(row):
    unit = row.get("unit", "")
    for key, sign in (("below", "<"), ("atMost", "<="), ("atLeast", ">=")):
        if key in row:
            return "%s %g %s" % (sign, row[key], unit)
    return "?"


def meets(row, value):
    if "below" in row:
        return value < row["below"]
    if "atMost" in row:
        return value <= row["atMost"]
    return value >= row["atLeast"]


def main():
    no_display, only = parse_args(sys.argv[1:])
    with open(os.path.join(ROOT, "bench", "budgets.json")) as f:
        rows = json.load(f)["budgets"]
    wanted = lambda row: not only or row.get("bench", "soak") in only
    rows = [r for r in rows if wanted(r)]

    # Each benchmark executable runs once, for every row that reads it.
    names = {}
    for row in rows:
        if "bench" in row and not (no_display and row.get("display")):
            names.setdefault(row["bench"], set()).update(
                n for n in (row["name"], row.get("minus"), row.get("perEnemyOver")) if n)
    results, failures = {}, {}
    for bench, wanted_names in names.items():
        display = any(r.get("display") for r in rows if r.get("bench") == bench)
        print("running bench_%s ..." % bench, file=sys.stderr, flush=True)
        results[bench], failures[bench] = run_bench(bench, wanted_names, display)

    table, missed = [], 0
    for row in rows:
        if no_display and row.get("display"):
            table.append((row["what"], "skipped (--no-display)", target_text(row), "-"))
            continue
        try:
            if "soakRounds" in row:
                print("running the soak ...", file=sys.stderr, flush=True)
                value = headless_speed(row)
                shown = "%.0f x" % value
            else:
                if results.get(row["bench"]) is None:
                    raise LookupError(failures[row["bench"]])
                value = figure(row, results[row["bench"]])
                shown = "%.3g %s" % (value, row.get("unit", ""))
            ok = meets(row, value)
            missed += 0 if ok else 1
            table.append((row["what"], shown.strip(), target_text(row).strip(), "met" if ok else "MISSED"))
        except BenchFailed as e:
            missed += 1
            table.append((row["what"], str(e), target_text(row).strip(), "MISSED"))
        except (LookupError, KeyError) as e:
            missed += 1
            table.append((row["what"], str(e), target_text(row).strip(), "NO FIGURE"))

    widths = [max(len(t[i]) for t in table + [("Budget", "Figure", "Target", "Verdict")]) for i in range(4)]
    line = lambda t: "  ".join(str(c).ljust(w) for c, w in zip(t, widths)).rstrip()
    print(line(("Budget", "Figure", "Target", "Verdict")))
    print(line(tuple("-" * w for w in widths)))
    for t in table:
        print(line(t))
    print("\n%d of %d budgets met" % (len(table) - missed, len(table)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
