# quarn_add_library(<name>
#   SOURCES <file>...           what compiles into libquarn_<name>
#   [LINKS <name>...]           collection libraries it calls
#   [NAMES <name>...]           collection libraries recorded as NEEDED without being called
#   [DEPENDS <target>...]       outside libraries it calls (found with find_package)
#   [PRIVATE_DEPENDS <target>...])
#
# Declares the shared library quarn_<name> (ALIAS quarn::<name>, file libquarn_<name>.so.<major>)
# with its public headers in ./include, a generated quarn/<name>/visibility.hpp holding the
# QUARN_<NAME>_DECL export macro, the shared error support of common/, install rules and a
# pkg-config file.

set(QUARN_LIBRARY_NAMES serialization wserialization program_options locale filesystem charconv
    thread container iostreams chrono date_time random atomic)

set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED_SUPPORTED TRUE)

function(quarn_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;NAMES;DEPENDS;PRIVATE_DEPENDS")
  if(NOT name IN_LIST QUARN_LIBRARY_NAMES)
    message(FATAL_ERROR "quarn_add_library: '${name}' is not a library of the collection")
  endif()
  set(target quarn_${name})
  string(TOUPPER ${name} upper)

  add_library(${target} SHARED ${arg_SOURCES})
  add_library(quarn::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME quarn_${name}
    EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN OFF)

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/visibility.hpp.in
                 ${generated}/quarn/${name}/visibility.hpp @ONLY)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${generated}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_definitions(${target} PRIVATE QUARN_${upper}_SOURCE)
  # Shared sources that a library compiles in its own namespace (e.g. the UTF-8 facet).
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common/src)
  target_link_libraries(${target} PUBLIC quarn::common PRIVATE $<BUILD_INTERFACE:quarn_warnings>)

  set(pc_requires "")
  set(needed "")
  foreach(dep IN LISTS arg_LINKS)
    target_link_libraries(${target} PUBLIC quarn::${dep})
    list(APPEND pc_requires quarn-${dep})
    list(APPEND needed libquarn_${dep}.so.${PROJECT_VERSION_MAJOR})
  endforeach()
  foreach(dep IN LISTS arg_NAMES)
    if(NOT dep IN_LIST QUARN_LIBRARY_NAMES)
      message(FATAL_ERROR "quarn_add_library(${name}): NAMES lists unknown library '${dep}'")
    endif()
    # Named libraries that are not built yet join the NEEDED list once they exist.
    if(TARGET quarn_${dep})
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:NO_AS_NEEDED,quarn_${dep}>")
      list(APPEND needed libquarn_${dep}.so.${PROJECT_VERSION_MAJOR})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})

  install(TARGETS ${target} EXPORT quarnTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ ${generated}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

  list(JOIN pc_requires " " QUARN_PC_REQUIRES)
  set(QUARN_PC_NAME ${name})
  # The .pc file finds the prefix from its own place, so an install with --prefix stays usable.
  file(RELATIVE_PATH QUARN_PC_PREFIX_FROM_PCDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quarn.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/quarn-${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quarn-${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set_property(GLOBAL APPEND PROPERTY QUARN_BUILT_LIBRARIES ${name})

  # The collection libraries this one must record as NEEDED, checked on the built file.
  if(QUARN_BUILD_TESTS AND CMAKE_READELF)
    list(JOIN needed "," needed)
    add_test(NAME needed-entries-${name}
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=$<TARGET_FILE:${target}>
              -DEXPECTED=${needed} -P ${PROJECT_SOURCE_DIR}/cmake/check-needed.cmake)
  endif()
endfunction()
