# Warning flags for everything this project compiles (never propagated to consumers).
add_library(quarn_warnings INTERFACE)
target_compile_options(quarn_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wcast-align
  $<$<BOOL:${QUARN_WERROR}>:-Werror>)
