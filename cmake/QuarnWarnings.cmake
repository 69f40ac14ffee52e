# Warning flags for everything this project compiles (never propagated to consumers).
add_library(quarn_warnings INTERFACE)
target_compile_options(quarn_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wcast-align $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<BOOL:${QUARN_WERROR}>:-Werror>)
