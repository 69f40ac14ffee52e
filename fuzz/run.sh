#!/bin/sh
# Runs every libFuzzer target listed in FUZZERS_FILE (lines "<binary>=<seed corpus>") for
# SECONDS seconds each. New inputs go to a scratch corpus under the build tree, so the seeds in
# the repository stay as they are; crashes are written next to it and end the run with failure.
set -eu
list=$1
seconds=$2
work=$(dirname "$list")/fuzz-work
status=0
while IFS='=' read -r binary seeds; do
  [ -n "$binary" ] || continue
  name=$(basename "$binary")
  corpus=$work/$name/corpus
  mkdir -p "$corpus" "$work/$name/artifacts"
  echo "=== $name: ${seconds}s over $seeds"
  if ! "$binary" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name/artifacts/" "$corpus" "$seeds"; then
    echo "=== $name: FAILED, see $work/$name/artifacts/"
    status=1
  fi
done < "$list"
exit $status
