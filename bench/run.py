#!/usr/bin/env python3
"""Runs every benchmark binary of a build and prints ours/peer time ratios with their spread.

Each binary runs once, with N repetitions of every benchmark in random interleaved order
(Google Benchmark's --benchmark_repetitions and --benchmark_enable_random_interleaving), each
repetition timed for at least min_time seconds. bench/ratios.py turns the repetitions into,
for each case and peer:
- ratio: median of our repetition times / median of the peer's (below 1 means we are faster);
- spread: the 25th to 75th percentile of the ratios of every one of our repetitions to every
  one of the peer's;
- verdict: "faster" or "slower" when the whole spread is on one side of 1, else "undecided"
  (always so when a side has a single repetition).

The table is printed and, for an unfiltered run, written as Markdown to bench/RESULTS.md with
the date, the machine and the settings. min_time is given as plain seconds, the syntax of
Debian bookworm's Google Benchmark 1.7.1.

Usage: bench/run.py BUILD_DIR [FILTER] [--repetitions N] [--min-time SECONDS] [--output FILE]
N and min_time default to $QUARN_BENCH_REPETITIONS and $QUARN_BENCH_MIN_TIME, else 9 and 0.2.
FILTER is a --benchmark_filter regular expression; a filtered run writes a file only if
--output is given. The statistics are tested by `python3 -m unittest discover -s bench`.
"""
import argparse
import datetime
import json
import os
import pathlib
import platform
import shlex
import subprocess
import sys
import tempfile
import time

import ratios

RESULTS = pathlib.Path(__file__).resolve().parent / "RESULTS.md"


def positive(kind):
    def parse(text):
        try:
            value = kind(text)
        except ValueError:
            value = 0
        if value <= 0:
            raise argparse.ArgumentTypeError(f"expected a positive number, got {text!r}")
        return value
    return parse


def parse_arguments():
    parser = argparse.ArgumentParser(description="Ours/peer benchmark ratios with their spread.")
    parser.add_argument("build", type=pathlib.Path, help="build directory, e.g. build/bench")
    parser.add_argument("filter", nargs="?", help="--benchmark_filter regular expression")
    parser.add_argument("--repetitions", type=positive(int),
                        default=os.environ.get("QUARN_BENCH_REPETITIONS", "9"))
    parser.add_argument("--min-time", type=positive(float),
                        default=os.environ.get("QUARN_BENCH_MIN_TIME", "0.2"))
    parser.add_argument("--output", type=pathlib.Path)
    return parser.parse_args()


def run(binary, args):
    """Returns the binary's benchmark rows, or raises RuntimeError saying what went wrong."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [str(binary), f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                   f"--benchmark_repetitions={args.repetitions}",
                   "--benchmark_enable_random_interleaving=true",
                   f"--benchmark_min_time={args.min_time}"]
        if args.filter:
            command.append(f"--benchmark_filter={args.filter}")
        try:
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, errors="replace")
        except OSError as e:
            raise RuntimeError(f"cannot run: {e}") from None
        stderr = "".join(f"\n    {line}" for line in done.stderr.splitlines()[-5:])
        if done.returncode < 0:
            raise RuntimeError(f"killed by signal {-done.returncode}{stderr}")
        if done.returncode:
            raise RuntimeError(f"exited with status {done.returncode}{stderr}")
        text = pathlib.Path(out.name).read_text(errors="replace")
    if not text.strip():
        if args.filter:
            return []
        raise RuntimeError(f"printed no results{stderr}")
    try:
        return json.loads(text)["benchmarks"]
    except (ValueError, KeyError, TypeError) as e:
        raise RuntimeError(f"wrote no readable benchmark JSON ({e})") from None


def readable_time(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}"
    return f"{ns:.3g} ns"


def table(comparisons):
    """A Markdown table, padded so that it also reads well as plain text."""
    rows = [["case", "peer", "quarn (median)", "peer (median)", "quarn/peer",
             "spread: 25th-75th percentile of quarn_i/peer_j", "verdict"]]
    rows += [[c.case, c.peer, readable_time(c.ours_ns), readable_time(c.peer_ns),
              f"{c.ratio:.3f}", f"{c.low:.3f}-{c.high:.3f}", c.verdict] for c in comparisons]
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    right = {2, 3, 4, 5}

    def line(cells):
        return "| " + " | ".join(cell.rjust(w) if i in right else cell.ljust(w)
                                 for i, (cell, w) in enumerate(zip(cells, widths))) + " |"

    rule = "|" + "|".join("-" * (w + 1) + ":" if i in right else "-" * (w + 2)
                          for i, w in enumerate(widths)) + "|"
    return "\n".join([line(rows[0]), rule] + [line(row) for row in rows[1:]])


def machine():
    model = platform.machine()
    try:
        for entry in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
            if entry.startswith("model name"):
                model = entry.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    try:
        load = pathlib.Path("/proc/loadavg").read_text().split()[:3]
    except OSError:
        load = ["?"]
    return (f"{len(os.sched_getaffinity(0))} CPUs (`nproc`), {model}, "
            f"load average {' '.join(load)} at the start")


def revision():
    try:
        return subprocess.run(["git", "describe", "--always", "--dirty"], cwd=RESULTS.parent,
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def document(args, started, facts, seconds, body, problems):
    command = ["python3", "bench/run.py", str(args.build)] + ([args.filter] if args.filter else [])
    command += ["--repetitions", str(args.repetitions), "--min-time", str(args.min_time)]
    lines = [
        "# Benchmark results", "",
        f"- Date: {started:%Y-%m-%d %H:%M} UTC, source `{revision()}`",
        f"- Machine: {facts}",
        f"- Command: `{shlex.join(command)}`; `make bench` builds `build/bench` and runs this, "
        "taking N and min_time from `QUARN_BENCH_REPETITIONS` and `QUARN_BENCH_MIN_TIME`",
        f"- N = {args.repetitions} repetitions of each benchmark, randomly interleaved, "
        f"each timed for at least min_time = {args.min_time} s; "
        f"the whole run took {seconds / 60:.1f} min",
        "",
        "quarn/peer is the median of our repetition times over the median of the peer's: below 1 "
        "we are faster. The spread is the 25th to 75th percentile of the N x N ratios of each of "
        "our repetitions to each of the peer's; \"faster\" or \"slower\" when the whole spread is "
        "on one side of 1, \"undecided\" when it reaches 1 or when a side has a single "
        "repetition.", "",
        body]
    if problems:
        lines += ["", "Left out of the table:", ""] + [f"- {p}" for p in problems]
    return "\n".join(lines) + "\n"


def main():
    args = parse_arguments()
    binaries = sorted(p for p in (args.build / "bench").rglob("bench_*")
                      if p.is_file() and os.access(p, os.X_OK))
    if not binaries:
        sys.exit(f"run.py: no bench_* executables under {args.build / 'bench'}; "
                 "build them first (cmake --preset bench && cmake --build --preset bench)")
    started, facts = datetime.datetime.now(datetime.timezone.utc), machine()
    clock = time.monotonic()
    comparisons, problems, failed = [], [], False
    for binary in binaries:
        print(f"{binary.name}: running ...", end="", file=sys.stderr, flush=True)
        begun = time.monotonic()
        try:
            times, trouble = ratios.repetition_times(run(binary, args))
        except RuntimeError as e:
            print(f" FAILED: {e}", file=sys.stderr)
            problems.append(f"{binary.name}: {str(e).splitlines()[0]}")
            failed = True
            continue
        print(f" {time.monotonic() - begun:.0f} s", file=sys.stderr)
        comparisons += ratios.compare(times)
        problems += trouble
    for p in problems:
        print(f"run.py: left out: {p}", file=sys.stderr)
    if not comparisons:
        sys.exit("run.py: no case has both a quarn and a peer result")
    body = table(comparisons)
    print(body)
    output = args.output or (None if args.filter else RESULTS)
    if output:
        output.write_text(document(args, started, facts, time.monotonic() - clock, body, problems))
        print(f"run.py: wrote {output}", file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
