#!/usr/bin/env python3
"""Pass rate by level: plays every shipped level with `cascade bot --json` and draws docs/ladder.svg.

  python3 scripts/ladder-plot.py [--cascade build/default/cascade] [--runs 200] [--threads N]
                                 [--seed 1] [--out docs/ladder.svg] [--from-json FILE]

The bot's last line per level is kept in docs/ladder.jsonl beside the picture, so the plot can be
drawn again without playing (--from-json). Only the standard library is used.
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def shipped_levels():
    names = os.listdir(os.path.join(ROOT, "data", "Levels"))
    numbers = [int(m.group(1)) for n in names if (m := re.fullmatch(r"Level_(\d+)\.json", n))]
    return sorted(numbers)


def play(cascade, level, runs, threads, seed):
    cmd = [cascade, "bot", str(level), "--runs", str(runs), "--threads", str(threads),
           "--seed", str(seed), "--json"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    lines = [line for line in out.stdout.splitlines() if line.strip()]
    if out.returncode != 0 or not lines:
        sys.exit(f"level {level}: {' '.join(cmd)} failed ({out.returncode}): {out.stderr.strip()}")
    try:
        return json.loads(lines[-1])
    except json.JSONDecodeError as e:
        sys.exit(f"level {level}: the bot's last line is not JSON ({e}): {lines[-1]}")


def svg(reports):
    width, height = 960, 420
    left, right, top, bottom = 60, 20, 40, 50
    plot_w, plot_h = width - left - right, height - top - bottom
    n = len(reports)
    step = plot_w / max(n, 1)

    def y(rate):
        return top + plot_h * (1 - rate)

    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" font-size="12">',
        f'<rect width="{width}" height="{height}" fill="#16213e"/>',
        f'<text x="{width / 2}" y="24" fill="#ffffff" font-size="16" text-anchor="middle">'
        f'Pass rate by level ({reports[0]["runs"] if reports else 0} bot runs each)</text>',
    ]
    for pct in range(0, 101, 25):
        yy = y(pct / 100)
        parts.append(f'<line x1="{left}" y1="{yy:.1f}" x2="{width - right}" y2="{yy:.1f}" '
                     f'stroke="#3a4a7a" stroke-width="1"/>')
        parts.append(f'<text x="{left - 8}" y="{yy + 4:.1f}" fill="#c8d6ff" '
                     f'text-anchor="end">{pct} %</text>')
    for i, r in enumerate(reports):
        rate = float(r["passRate"])
        x = left + i * step
        colour = "#5fd068" if rate >= 0.7 else "#f2c14e" if rate >= 0.4 else "#f25f5c"
        parts.append(f'<rect x="{x + step * 0.15:.1f}" y="{y(rate):.1f}" width="{step * 0.7:.1f}" '
                     f'height="{top + plot_h - y(rate):.1f}" fill="{colour}">'
                     f'<title>level {r["level"]}: {rate * 100:.0f} %</title></rect>')
        if n <= 30 or r["level"] % 5 == 0 or r["level"] == 1:
            parts.append(f'<text x="{x + step / 2:.1f}" y="{top + plot_h + 16}" fill="#c8d6ff" '
                         f'text-anchor="middle">{r["level"]}</text>')
    parts.append(f'<text x="{left + plot_w / 2}" y="{height - 12}" fill="#c8d6ff" '
                 f'text-anchor="middle">level</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cascade", default=os.path.join(ROOT, "build", "default", "cascade"))
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--threads", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "ladder.svg"))
    ap.add_argument("--from-json", help="draw from kept bot lines instead of playing")
    args = ap.parse_args()

    kept = os.path.splitext(args.out)[0] + ".jsonl"
    if args.from_json:
        with open(args.from_json) as f:
            reports = [json.loads(line) for line in f if line.strip()]
    else:
        reports = []
        for level in shipped_levels():
            r = play(args.cascade, level, args.runs, args.threads, args.seed)
            print(f"level {level:3}: pass {float(r['passRate']) * 100:5.1f} %", flush=True)
            reports.append(r)
        with open(kept, "w") as f:
            for r in reports:
                f.write(json.dumps(r) + "\n")
    with open(args.out, "w") as f:
        f.write(svg(reports))
    print(f"wrote {os.path.relpath(args.out, ROOT)}")


if __name__ == "__main__":
    main()
