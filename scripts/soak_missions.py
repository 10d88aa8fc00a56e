#!/usr/bin/env python3
"""The mission soak: autoplay campaigns with random seeds, in parallel, each from a new save, until N
missions were played. Fails on any sanitizer finding, a crash, a pool that grows past its bound, or
memory that is not flat from a campaign's first mission to its last.

   soak_missions.py BULWARK MISSIONS JOBS [RANGE]   (RANGE: the campaign's missions, "1-5"; all by default)
"""
import os
import random
import re
import subprocess
import sys
import tempfile
import threading

# A campaign's resident memory may grow this much from its first mission's end to its last (the
# heap settles over the first missions; a mission's world left behind would be far more).
SETTLE_BYTES = 48 * 1024 * 1024
# No pool holds more than this many objects at a mission's end.
POOL_BOUND = 2000
FINDING = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")
MISSION = re.compile(r'^Mission (\d+) ".*" \(attempt (\d+)\): (won|lost|given up)')
POOLS = re.compile(r"^  pools: (.*)$")


def rss(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def campaign(binary, seed, folder, out, missions_range):
    """Runs one autoplay campaign; returns (mission lines, pool maxima, rss at each mission, exit, stderr)."""
    proc = subprocess.Popen(
        [binary, "--headless", "--autoplay", "--seed", str(seed), "--log", "--data-dir", folder] +
        (["--missions", missions_range] if missions_range else []),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
    err_lines = []
    t = threading.Thread(target=lambda: err_lines.extend(proc.stderr), daemon=True)
    t.start()
    missions, memory, pools = [], [], {}
    for line in proc.stdout:
        m = MISSION.match(line)
        if m:
            missions.append(line.rstrip())
            memory.append(rss(proc.pid))
            out(f"seed {seed}: {line.rstrip()}")
        p = POOLS.match(line)
        if p:
            for part in p.group(1).split(", "):
                name, _, n = part.rpartition(" ")
                pools[name] = max(pools.get(name, 0), int(n))
    code = proc.wait()
    t.join()
    findings = [l.rstrip() for l in err_lines if FINDING.search(l)]
    return missions, pools, memory, code, findings


def main():
    binary, total, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    missions_range = sys.argv[4] if len(sys.argv) > 4 else ""
    # Reentrant: the summary of a campaign is printed while the tallies are held.
    lock = threading.RLock()
    played = []
    problems = []
    seeds = random.Random().sample(range(1, 1 << 30), 1000)

    def out(text):
        with lock:
            print(text, flush=True)

    def worker():
        while True:
            with lock:
                if len(played) >= total or not seeds:
                    return
                seed = seeds.pop()
            with tempfile.TemporaryDirectory(prefix="bulwark-soak-") as folder:
                missions, pools, memory, code, findings = campaign(binary, seed, folder, out, missions_range)
            with lock:
                played.extend(missions)
                for f in findings[:5]:
                    problems.append(f"seed {seed}: {f}")
                if code not in (0, 1) or (code == 1 and not missions):
                    problems.append(f"seed {seed}: the run ended with exit code {code}")
                for name, n in pools.items():
                    if n > POOL_BOUND:
                        problems.append(f"seed {seed}: the {name} pool holds {n} objects (bound {POOL_BOUND})")
                if len(memory) >= 2 and memory[-1] - memory[0] > SETTLE_BYTES:
                    problems.append(f"seed {seed}: memory grew from {memory[0] >> 20} MB after the first mission "
                                    f"to {memory[-1] >> 20} MB after mission {len(memory)}")
                if memory:
                    out(f"seed {seed}: {len(missions)} missions, memory {memory[0] >> 20} MB after the first, "
                        f"{memory[-1] >> 20} MB after the last; pools at most " +
                        ", ".join(f"{k} {v}" for k, v in sorted(pools.items())))

    threads = [threading.Thread(target=worker) for _ in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    won = sum(1 for m in played if ": won" in m)
    print(f"Soak: {len(played)} missions played ({won} won, {len(played) - won} lost or given up)")
    if problems:
        print(f"Soak: {len(problems)} problems")
        for p in problems:
            print("  " + p)
        return 1
    print("Soak: clean (no sanitizer finding, no crash, pools bounded, memory flat)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
