#!/usr/bin/env python3
"""Runs every benchmark binary of a build and prints ours/peer time ratios.

Benchmark cases are named "<case>/<implementation>[/<arguments>]", with "quarn" for ours. For each case the
table gives our time divided by each peer's time, so a ratio below 1 means we are faster.
Usage: bench/run.py BUILD_DIR [benchmark-name-filter]
"""
import json
import pathlib
import subprocess
import sys


def run(binary, extra):
    out = subprocess.run([str(binary), "--benchmark_format=json", *extra],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"] if out.strip() else []


def main():
    build = pathlib.Path(sys.argv[1])
    extra = [f"--benchmark_filter={sys.argv[2]}"] if len(sys.argv) > 2 else []
    binaries = sorted(p for p in (build / "bench").rglob("bench_*") if p.is_file()
                      and p.stat().st_mode & 0o111)
    print(f"{'case':44} {'peer':22} {'quarn ns':>12} {'peer ns':>12} {'ratio':>7}")
    for binary in binaries:
        times = {}
        for b in run(binary, extra):
            if b.get("run_type") == "aggregate":
                continue
            parts = b["name"].split("/")
            if len(parts) < 2:
                continue
            case, impl = "/".join([parts[0]] + parts[2:]), parts[1]
            times.setdefault(case, {})[impl] = b["real_time"] * {
                "ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        for case, impls in times.items():
            ours = impls.get("quarn")
            if ours is None:
                continue
            for peer, t in impls.items():
                if peer != "quarn":
                    print(f"{case:44} {peer:22} {ours:12.1f} {t:12.1f} {ours / t:7.2f}")


if __name__ == "__main__":
    main()
