"""Checks bench/ratios.py on a fixed Google Benchmark JSON sample.

Run with `python3 -m unittest discover -s bench`.
"""
import json
import unittest

import ratios

# Mostly three repetitions per benchmark (walk/std/8 has two, so its percentiles interpolate;
# once/* has one), rows in the shuffled order of an interleaved run, with aggregate rows as
# Google Benchmark appends them (their values are wrong on purpose: they must be ignored).
SAMPLE = json.loads("""{"benchmarks": [
 {"name": "walk/std/8", "run_name": "walk/std/8", "run_type": "iteration", "family_index": 3,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 10, "time_unit": "ns"},
 {"name": "parse/quarn", "run_name": "parse/quarn", "run_type": "iteration", "family_index": 0,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 12, "time_unit": "ns"},
 {"name": "parse/quarn", "run_name": "parse/quarn", "run_type": "iteration", "family_index": 0,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 10, "time_unit": "ns"},
 {"name": "parse/quarn", "run_name": "parse/quarn", "run_type": "iteration", "family_index": 0,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 11, "time_unit": "ns"},
 {"name": "parse/quarn_median", "run_name": "parse/quarn", "run_type": "aggregate",
  "aggregate_name": "median", "family_index": 0, "per_family_instance_index": 0,
  "real_time": 1000, "time_unit": "ns"},
 {"name": "parse/std", "run_name": "parse/std", "run_type": "iteration", "family_index": 1,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 20, "time_unit": "ns"},
 {"name": "parse/std", "run_name": "parse/std", "run_type": "iteration", "family_index": 1,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 0, "time_unit": "ns",
  "error_occurred": true, "error_message": "input vanished"},
 {"name": "parse/std", "run_name": "parse/std", "run_type": "iteration", "family_index": 1,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 24, "time_unit": "ns"},
 {"name": "parse/std", "run_name": "parse/std", "run_type": "iteration", "family_index": 1,
  "per_family_instance_index": 0, "repetition_index": 3, "real_time": 22, "time_unit": "ns"},
 {"name": "parse/std_mean", "run_name": "parse/std", "run_type": "aggregate",
  "aggregate_name": "mean", "family_index": 1, "per_family_instance_index": 0,
  "real_time": 1, "time_unit": "ns"},
 {"name": "walk/quarn/8", "run_name": "walk/quarn/8", "run_type": "iteration", "family_index": 2,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 30, "time_unit": "ns"},
 {"name": "walk/quarn/8", "run_name": "walk/quarn/8", "run_type": "iteration", "family_index": 2,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 36, "time_unit": "ns"},
 {"name": "walk/quarn/8", "run_name": "walk/quarn/8", "run_type": "iteration", "family_index": 2,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 33, "time_unit": "ns"},
 {"name": "walk/std/8", "run_name": "walk/std/8", "run_type": "iteration", "family_index": 3,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 12, "time_unit": "ns"},
 {"name": "copy/quarn", "run_name": "copy/quarn", "run_type": "iteration", "family_index": 4,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 9, "time_unit": "ms"},
 {"name": "copy/quarn", "run_name": "copy/quarn", "run_type": "iteration", "family_index": 4,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 10, "time_unit": "ms"},
 {"name": "copy/quarn", "run_name": "copy/quarn", "run_type": "iteration", "family_index": 4,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 13, "time_unit": "ms"},
 {"name": "copy/std", "run_name": "copy/std", "run_type": "iteration", "family_index": 5,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 11000, "time_unit": "us"},
 {"name": "copy/std", "run_name": "copy/std", "run_type": "iteration", "family_index": 5,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 10000, "time_unit": "us"},
 {"name": "copy/std", "run_name": "copy/std", "run_type": "iteration", "family_index": 5,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 12000, "time_unit": "us"},
 {"name": "tie/quarn", "run_name": "tie/quarn", "run_type": "iteration", "family_index": 6,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 10, "time_unit": "ns"},
 {"name": "tie/quarn", "run_name": "tie/quarn", "run_type": "iteration", "family_index": 6,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 10, "time_unit": "ns"},
 {"name": "tie/quarn", "run_name": "tie/quarn", "run_type": "iteration", "family_index": 6,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 10, "time_unit": "ns"},
 {"name": "tie/std", "run_name": "tie/std", "run_type": "iteration", "family_index": 7,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 30, "time_unit": "ns"},
 {"name": "tie/std", "run_name": "tie/std", "run_type": "iteration", "family_index": 7,
  "per_family_instance_index": 0, "repetition_index": 1, "real_time": 10, "time_unit": "ns"},
 {"name": "tie/std", "run_name": "tie/std", "run_type": "iteration", "family_index": 7,
  "per_family_instance_index": 0, "repetition_index": 2, "real_time": 20, "time_unit": "ns"},
 {"name": "once/quarn", "run_name": "once/quarn", "run_type": "iteration", "family_index": 8,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 10, "time_unit": "ns"},
 {"name": "once/std", "run_name": "once/std", "run_type": "iteration", "family_index": 8,
  "per_family_instance_index": 1, "repetition_index": 0, "real_time": 50, "time_unit": "ns"},
 {"name": "lonely/quarn", "run_name": "lonely/quarn", "run_type": "iteration", "family_index": 8,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 5, "time_unit": "ns"},
 {"name": "unnamed", "run_name": "unnamed", "run_type": "iteration", "family_index": 9,
  "per_family_instance_index": 0, "repetition_index": 0, "real_time": 5, "time_unit": "ns"}
]}""")["benchmarks"]


class RatiosTest(unittest.TestCase):
    def setUp(self):
        self.times, self.problems = ratios.repetition_times(SAMPLE)

    def test_repetitions_grouped_by_case_in_nanoseconds(self):
        self.assertEqual(list(self.times), ["parse", "walk/8", "copy", "tie", "once", "lonely"])
        self.assertEqual(sorted(self.times["parse"]["std"]), [20, 22, 24])
        self.assertEqual(sorted(self.times["copy"]["quarn"]), [9e6, 10e6, 13e6])
        self.assertEqual(sorted(self.times["copy"]["std"]), [10e6, 11e6, 12e6])

    def test_unusable_rows_are_reported(self):
        self.assertEqual(len(self.problems), 3)
        for fragment in ("parse/std: input vanished", "unnamed: not named", "lonely: needs quarn"):
            self.assertTrue(any(p.startswith(fragment) for p in self.problems), fragment)

    def test_ratio_spread_and_verdict(self):
        # (peer, median ratio, 25th and 75th percentile of the pair ratios, verdict)
        expected = {
            "parse": ("std", 11 / 22, 11 / 24, 12 / 22, "faster"),
            "walk/8": ("std", 33 / 11, 2.8125, 3.225, "slower"),
            "copy": ("std", 10 / 11, 10 / 12, 13 / 12, "undecided"),
            "tie": ("std", 10 / 20, 10 / 30, 10 / 10, "undecided"),
            "once": ("std", 10 / 50, 10 / 50, 10 / 50, "undecided"),
        }
        comparisons = ratios.compare(self.times)
        self.assertEqual([c.case for c in comparisons], list(expected))
        for c in comparisons:
            with self.subTest(case=c.case):
                peer, ratio, low, high, verdict = expected[c.case]
                self.assertEqual(c.peer, peer)
                self.assertAlmostEqual(c.ratio, ratio)
                self.assertAlmostEqual(c.low, low)
                self.assertAlmostEqual(c.high, high)
                self.assertEqual(c.verdict, verdict)


if __name__ == "__main__":
    unittest.main()
