# Builds the downstream project against quarn and runs it, with no LD_LIBRARY_PATH: the programs
# must find every library, siblings included, through run paths alone.
#   MODE=install       installs the build tree into a fresh prefix, then builds against it twice
#                      (package config, then pkg-config)
#   MODE=subdirectory  builds quarn's sources as a subdirectory of the downstream project
# Inputs: MODE, BUILD_DIR, WORK_DIR, SOURCE_DIR, QUARN_SOURCE_DIR, CXX, CXX_FLAGS, LINK_FLAGS,
# LAUNCHER.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  message("${out}")
endfunction()

function(run_program program)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program})
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/cmake-build -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINK_FLAGS}")

if(MODE STREQUAL "subdirectory")
  run(${configure} -DQUARN_SOURCE_DIR=${QUARN_SOURCE_DIR})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build --target downstream)
  run_program(${WORK_DIR}/cmake-build/downstream)
  return()
endif()

set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${configure} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run_program(${WORK_DIR}/cmake-build/downstream)

# A pkg-config user of a prefix outside the system's search paths names the prefix's pkgconfig
# folder and gives the program a run path to the prefix's library folder.
file(GLOB pc_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
list(GET pc_dirs 0 pc_dir)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
execute_process(COMMAND pkg-config --cflags --libs quarn-serialization quarn-chrono quarn-random
                OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know quarn-serialization, quarn-chrono and quarn-random")
endif()
if(flags MATCHES "-std=")
  message(FATAL_ERROR "pkg-config forces a language standard on consumers: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINK_FLAGS}")
string(REGEX MATCH "-L[^ ;]+" libdir_flag "${flags}")
string(SUBSTRING "${libdir_flag}" 2 -1 libdir)
run(${CXX} -std=c++17 ${cxx_flags} ${SOURCE_DIR}/main.cpp ${flags} -Wl,-rpath,${libdir}
    -o ${WORK_DIR}/downstream-pkg-config)
run_program(${WORK_DIR}/downstream-pkg-config)
