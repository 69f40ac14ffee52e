// The cases are registered at run time: one set of peers per input.
#include <benchmark/benchmark.h>

void register_parse_benchmarks();
void register_format_benchmarks();

int main(int argc, char** argv) {
  register_parse_benchmarks();
  register_format_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
