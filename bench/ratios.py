"""Ours/peer time ratios, with their spread, from the repetitions of a Google Benchmark run.

Benchmarks are named "<case>/<implementation>[/<arguments>]", "quarn" being ours; the arguments
belong to the case. Only the repetition rows count (real time); the aggregate rows (mean,
median, stddev, cv) are ignored, everything is recomputed from the repetitions.

For a case and a peer, with our repetition times o_1..o_N and the peer's p_1..p_M:
- ratio: median(o) / median(p); below 1 we are faster;
- spread: the 25th to 75th percentile (linear interpolation) of the N x M ratios o_i / p_j,
  every one of our repetitions against every one of the peer's. Interleaved repetitions are
  spread over the same stretch of time, so each pair is an equally fair comparison;
- verdict: "faster" if the whole spread is below 1 (about three quarters of the pairs or more
  have us faster), "slower" if it is above 1, "undecided" if it reaches 1 or if either side has
  a single repetition (one time tells nothing about its spread).
"""
import dataclasses
import statistics

OURS = "quarn"
NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


@dataclasses.dataclass
class Comparison:
    case: str
    peer: str
    ours_ns: float
    peer_ns: float
    ratio: float
    low: float
    high: float
    repetitions: int  # the fewer of the two sides'

    @property
    def verdict(self):
        if self.repetitions < 2:
            return "undecided"
        if self.high < 1:
            return "faster"
        if self.low > 1:
            return "slower"
        return "undecided"


def repetition_times(benchmarks):
    """Returns ({case: {implementation: [ns, ...]}}, [problem, ...]) in definition order."""
    times, problems = {}, []
    rows = sorted(benchmarks, key=lambda b: (b.get("family_index", 0),
                                             b.get("per_family_instance_index", 0)))
    for b in rows:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            problems.append(f"{name}: {b.get('error_message', 'failed')}")
            continue
        parts = name.split("/")
        if len(parts) < 2:
            problems.append(f"{name}: not named <case>/<implementation>[/<arguments>]")
            continue
        case = "/".join([parts[0]] + parts[2:])
        ns = b["real_time"] * NS_PER_UNIT[b["time_unit"]]
        if ns <= 0:
            problems.append(f"{name}: time {ns} ns is not positive")
            continue
        times.setdefault(case, {}).setdefault(parts[1], []).append(ns)
    for case, impls in times.items():
        if OURS not in impls or len(impls) < 2:
            problems.append(f"{case}: needs {OURS} and at least one peer, has {', '.join(impls)}")
    return times, problems


def percentile(values, fraction):
    ordered = sorted(values)
    position = (len(ordered) - 1) * fraction
    below = int(position)
    above = min(below + 1, len(ordered) - 1)
    return ordered[below] + (ordered[above] - ordered[below]) * (position - below)


def compare(times):
    comparisons = []
    for case, impls in times.items():
        ours = impls.get(OURS)
        if not ours:
            continue
        for peer, theirs in impls.items():
            if peer == OURS:
                continue
            pairs = [o / p for o in ours for p in theirs]
            ours_ns, peer_ns = statistics.median(ours), statistics.median(theirs)
            comparisons.append(Comparison(case, peer, ours_ns, peer_ns, ours_ns / peer_ns,
                                          percentile(pairs, 0.25), percentile(pairs, 0.75),
                                          min(len(ours), len(theirs))))
    return comparisons
