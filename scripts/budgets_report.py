#!/usr/bin/env python3
"""Runs the benchmarks named in bench/budgets.json and prints each figure beside its target.

Called by scripts/budgets after the release build. A row names a benchmark executable ("bench":
"core" is build/release/bench/bench_core) and one of its benchmarks by name (the reported name, or
its start up to a "/"); the figure is its time in "unit", or a counter ("counter"), optionally less
another benchmark's time ("minus") or another counter ("minusCounter"); "clock": "cpu" reads the
benchmark thread's CPU time instead of the wall clock's; "median": true reads the median of a
benchmark's repetitions (it must report its aggregates). "perEnemyOver" with
"enemies" compares the cost per enemy of two runs. A "soakRounds" row runs the soak (tests/soak)
that many rounds and reports its headless stepping rate over real time, game time over the CPU time
the soak had (the wall clock's rate beside it). The target is one of
"below", "atMost", "atLeast". "display": true rows need a display; without one they run under
xvfb-run, on two cores: the two this process may use that were idlest just before the run, so
another program busy on the first cores does not take the window's frames.

Each benchmark writes its figures to a file of its own (whatever it prints cannot spoil them) and has
BULWARK_BENCH_TIMEOUT seconds (default 1200) to finish; a run that does not report says why in the
table. The machine's load before and after is printed under the table.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release")
TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
TIMEOUT = float(os.environ.get("BULWARK_BENCH_TIMEOUT", "1200"))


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


def idlest_cores(n):
    """The n cores this process may run on that were idlest over the last half second, as "a,b"."""
    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) <= n:
        return ",".join(map(str, allowed))

    def idle():
        out = {}
        with open("/proc/stat") as f:
            for line in f:
                parts = line.split()
                if parts[0].startswith("cpu") and parts[0] != "cpu":
                    # idle and iowait, then the total
                    values = [int(v) for v in parts[1:]]
                    out[int(parts[0][3:])] = (values[3] + values[4], sum(values))
        return out

    try:
        before = idle()
        time.sleep(0.5)
        after = idle()
    except (OSError, ValueError, IndexError):
        return ",".join(map(str, allowed[:n]))

    def idle_share(cpu):
        (i0, t0), (i1, t1) = before.get(cpu, (0, 0)), after.get(cpu, (0, 0))
        return (i1 - i0) / (t1 - t0) if t1 > t0 else 0.0

    return ",".join(str(c) for c in sorted(sorted(allowed, key=idle_share, reverse=True)[:n]))


def display_prefix():
    """How to run a window benchmark: on two idle cores, under a virtual display when there is none."""
    prefix = ["taskset", "-c", idlest_cores(2)] if shutil.which("taskset") else []
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return prefix, None
    if not shutil.which("xvfb-run"):
        return None, "no display and no xvfb-run"
    return prefix + ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"], None


def run_bench(bench, names, display):
    exe = os.path.join(BUILD, "bench", "bench_" + bench)
    if not os.path.exists(exe):
        return None, "no " + os.path.relpath(exe, ROOT)
    pattern = "^(" + "|".join(re.escape(n) + "(/.*)?" for n in sorted(names)) + ")$"
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1") if display else None
    with tempfile.TemporaryDirectory(prefix="bulwark-budgets-") as folder:
        out = os.path.join(folder, "report.json")
        # Two tries for a window benchmark: a virtual display started beside another one's can lose
        # the race for its display number.
        for attempt in range(2 if display else 1):
            prefix = []
            if display:
                prefix, why = display_prefix()
                if prefix is None:
                    return None, why
            cmd = prefix + [exe, "--benchmark_filter=" + pattern, "--benchmark_out=" + out,
                            "--benchmark_out_format=json"]
            try:
                done = subprocess.run(cmd, capture_output=True, text=True, errors="replace", env=env, cwd=ROOT,
                                      timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                return None, "bench_%s did not finish in %.0f s" % (bench, TIMEOUT)
            if not (display and "Xvfb failed to start" in done.stderr):
                break
        try:
            with open(out) as f:
                report = json.load(f)
        except (OSError, json.JSONDecodeError):
            tail = (done.stderr.strip() or done.stdout.strip())[-200:]
            return None, "bench_%s did not report (exit %d): %s" % (bench, done.returncode, tail)
    return report.get("benchmarks", []), None


def find(results, name, median=False):
    """The run of that name; with `median`, the median of its repetitions (their aggregate)."""
    def named(n):
        return n == name or n.startswith(name + "/")

    if median:
        for r in results:
            if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "median" and \
                    named(r.get("run_name", "")):
                return r
        return None
    for r in results:
        if r.get("run_type", "iteration") == "iteration" and named(r["name"]):
            return r
    return None


def seconds(r, row=None):
    """The run's time: the wall clock's, or with "clock": "cpu" the CPU time of the benchmark's thread
    (what other programs on a shared machine do not stretch)."""
    key = "cpu_time" if row and row.get("clock") == "cpu" else "real_time"
    return r[key] * TO_SECONDS[r.get("time_unit", "ns")]


def figure(row, results):
    """The row's figure in its unit, or raises LookupError with why there is none."""
    median = bool(row.get("median"))
    r = find(results, row["name"], median)
    if r is None:
        raise LookupError("no benchmark " + row["name"])
    if r.get("error_occurred"):
        raise BenchFailed(r.get("error_message", "failed"))
    if "counter" in row:
        value = r[row["counter"]]
        if "minusCounter" in row:
            value -= r[row["minusCounter"]]
        return value
    value = seconds(r, row)
    if "minus" in row:
        base = find(results, row["minus"], median)
        if base is None:
            raise LookupError("no benchmark " + row["minus"])
        value -= seconds(base, row)
    if "perEnemyOver" in row:
        other = find(results, row["perEnemyOver"], median)
        if other is None:
            raise LookupError("no benchmark " + row["perEnemyOver"])
        many, few = row["enemies"]
        base = seconds(find(results, row["minus"], median), row) if "minus" in row else 0.0
        return (value / many) / ((seconds(other, row) - base) / few)
    return value / TO_SECONDS[row["unit"]]


def headless_speed(row):
    """The soak's stepping rate over real time: bot fights in the arena, boot and reloads left out.
    Returns (rate on its CPU time, rate on the wall clock, why the soak failed its checks or None)."""
    exe = os.path.join(BUILD, "tests", "test_soak")
    if not os.path.exists(exe):
        raise LookupError("no " + os.path.relpath(exe, ROOT))
    env = dict(os.environ, BULWARK_SOAK_ROUNDS=str(row["soakRounds"]))
    cmd = [exe, "--gtest_filter=SoakTest.RepeatedBotFights*"]
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, errors="replace", env=env, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise LookupError("the soak did not finish in %.0f s" % TIMEOUT)
    m = re.search(r"\(([0-9.]+) x real time(?:; ([0-9.]+) x on the CPU time)?", done.stdout)
    if not m:
        raise LookupError("the soak did not report its rate (exit %d)" % done.returncode)
    failed = None
    if done.returncode != 0:
        # gtest's failure lines: the file and line, then what was expected.
        lines = [l.strip() for l in done.stdout.splitlines() if l.strip()]
        at = next((i for i, l in enumerate(lines) if ": Failure" in l), None)
        failed = " ".join(lines[at + 1:at + 3])[:120] if at is not None else "exit %d" % done.returncode
    # On its CPU time, when it says: other programs on the machine do not stretch that.
    wall = float(m.group(1))
    return (float(m.group(2)) if m.group(2) else wall), wall, failed


def load():
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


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
    load_before = load()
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
            failed = None
            if "soakRounds" in row:
                print("running the soak ...", file=sys.stderr, flush=True)
                value, wall, failed = headless_speed(row)
                shown = "%.0f x (on its CPU time; %.0f x by the wall clock)" % (value, wall) + (
                    " (the soak failed: %s)" % failed if failed else "")
            else:
                if results.get(row["bench"]) is None:
                    raise LookupError(failures[row["bench"]])
                value = figure(row, results[row["bench"]])
                shown = "%.3g %s" % (value, row.get("unit", ""))
            # A soak that failed its own checks fails the row whatever its rate.
            ok = meets(row, value) and not failed
            missed += 0 if ok else 1
            verdict = "met" if ok else ("SOAK FAILED" if failed else "MISSED")
            table.append((row["what"], shown.strip(), target_text(row).strip(), verdict))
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
    cores = os.cpu_count() or 0
    load_after = load()
    print("\n%d of %d budgets met (load average %s before, %s after, %d cores)" %
          (len(table) - missed, len(table), load_before, load_after, cores))
    busiest = max((float(v) for v in (load_before + " " + load_after).split() if v != "unknown"), default=0.0)
    if cores and busiest > cores / 2:
        print("The machine was busy with other work: times and frame rates read pessimistic.")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
