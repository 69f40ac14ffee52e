# quarn_add_benchmark(<name> SOURCES <file>... [LIBS <target>...])
#
# A Google Benchmark executable. Benchmarks name their cases "<case>/<implementation>", with
# "quarn" for ours (arguments, if any, follow: "<case>/<implementation>/<arg>"); bench/run.py
# turns a run into ours/peer ratios.
find_package(benchmark REQUIRED)

function(quarn_add_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark
                        $<BUILD_INTERFACE:quarn_warnings>)
  set_property(GLOBAL APPEND PROPERTY QUARN_BENCHMARKS ${name})
endfunction()
