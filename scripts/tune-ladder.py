#!/usr/bin/env python3
"""Tunes the ladder's limits with the bot so pass rates fall gently along the levels.

  python3 scripts/tune-ladder.py [--levels 31-60] [--first 0.95] [--last 0.30] [--runs 200]
                                 [--cascade build/default/cascade] [--dry-run]

For each level limited by moves the limit line of data/LevelSources/Level_N.txt (`limit moves K` or
`limit seconds K`) is searched for the smallest K whose pass rate reaches the level's share of the
line from --first (level 1) to --last (the last shipped level). The two- and three-star scores are
then set from the bot's mean score at that limit, above the one-star score, which stays as written
(on a star target it is the goal). Each tried value is built with `cascade level build`, so the
records always match their sources; --dry-run restores every source at the end.
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCES = os.path.join(ROOT, "data", "LevelSources")
LIMIT = re.compile(r"^(\s*limit\s+(moves|seconds)\s+)(\d+)(.*)$", re.M)
STARS = re.compile(r"^(\s*stars\s+)(\d+)\s+(\d+)\s+(\d+)(.*)$", re.M)
TARGET = re.compile(r"^\s*target\s+(\w+)", re.M)


def source(level):
    return os.path.join(SOURCES, f"Level_{level}.txt")


def shipped():
    return sorted(int(m.group(1)) for n in os.listdir(SOURCES)
                  if (m := re.fullmatch(r"Level_(\d+)\.txt", n)))


def run(cmd):
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({out.returncode}):\n{out.stdout}{out.stderr}")
    return out.stdout


def write(level, text, cascade):
    with open(source(level), "w") as f:
        f.write(text)
    run([cascade, "level", "build", source(level)])


def bot(level, args):
    lines = run([args.cascade, "bot", str(level), "--runs", str(args.runs), "--threads",
                 str(args.threads), "--seed", str(args.seed), "--json"]).splitlines()
    return json.loads([line for line in lines if line.strip()][-1])


def tune(level, goal, args):
    original = open(source(level)).read()
    m = LIMIT.search(original)
    if not m:
        sys.exit(f"{source(level)}: no `limit moves N` or `limit seconds N` line")
    if m.group(2) == "seconds":
        # The bot moves the moment the board rests, with no time to think: a clock tuned on it
        # would leave a player no time at all. Timed levels keep their written limits.
        return original, int(m.group(3)), bot(level, args)
    unit = 1
    floor = 3

    def with_limit(k):
        return LIMIT.sub(lambda x: f"{x.group(1)}{k}{x.group(4)}", original, count=1)

    tried = {}

    def rate(k):
        if k not in tried:
            write(level, with_limit(k), args.cascade)
            tried[k] = bot(level, args)
        return float(tried[k]["passRate"])

    # Bracket the goal with doubling steps, then bisect on whole steps of the limit's unit.
    k = int(m.group(3)) // unit * unit
    step = unit
    if rate(k) >= goal:
        hi, lo = k, k - step
        while lo > floor and rate(lo) >= goal:
            hi, step = lo, step * 2
            lo = max(floor, lo - step)
        if lo <= floor and rate(floor) >= goal:
            hi = lo = floor
    else:
        lo, hi = k, k + step
        # A limit far above the written one makes a level tedious: past twice it, the level
        # keeps a lower pass rate than its share.
        cap = max(2 * k, floor)
        while rate(hi) < goal and hi < cap:
            lo, step = hi, step * 2
            hi = min(hi + step, cap)
    while hi - lo > unit:
        mid = (lo + hi) // 2 // unit * unit
        if mid <= lo or mid >= hi:
            break
        if rate(mid) >= goal:
            hi = mid
        else:
            lo = mid
    best = hi
    rate(best)
    report = tried[best]
    text = with_limit(best)
    if s := STARS.search(text):
        one = int(s.group(2))
        mean = float(report["score"]["mean"])
        two = max(one + 100, round(mean * 0.95, -2))
        three = max(two + 200, round(mean * 1.35, -2))
        text = STARS.sub(lambda x: f"{x.group(1)}{one} {int(two)} {int(three)}{x.group(5)}", text,
                         count=1)
    write(level, text, args.cascade)
    final = bot(level, args)
    return original, best, final


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--levels", help="A-B or N (default: every shipped level)")
    ap.add_argument("--first", type=float, default=0.95)
    ap.add_argument("--last", type=float, default=0.30)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--threads", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--cascade", default=os.path.join(ROOT, "build", "default", "cascade"))
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()

    levels = shipped()
    count = levels[-1]
    if args.levels:
        a, _, b = args.levels.partition("-")
        chosen = range(int(a), int(b or a) + 1)
        levels = [n for n in levels if n in chosen]
    originals = {}
    for level in levels:
        goal = args.first + (args.last - args.first) * (level - 1) / max(count - 1, 1)
        original, limit, final = tune(level, goal, args)
        originals[level] = original
        print(f"level {level:3}: goal {goal * 100:4.0f} %  limit {limit:4}  pass "
              f"{float(final['passRate']) * 100:5.1f} %  moves p50 {final['movesUsed']['p50']}",
              flush=True)
    if args.dry_run:
        for level, text in originals.items():
            write(level, text, args.cascade)


if __name__ == "__main__":
    main()
