# quarn_add_library(<name>
#   SOURCES <file>...           what compiles into libquarn_<name>
#   [LINKS <name>...]           collection libraries it calls
#   [PACKAGES <package>...]     outside libraries it calls: ZLIB, BZip2, LibLZMA, zstd, Threads
#   [UTF8_FACET <namespace>])   compiles its own copy of the UTF-8 facet as <namespace>::utf8_codecvt_facet
#
# Declares the shared library quarn_<name> (ALIAS quarn::<name>, file libquarn_<name>.so.<major>)
# with its public headers in ./include, a generated quarn/<name>/visibility.hpp holding the
# QUARN_<NAME>_DECL export macro, the shared error support of common/, install rules and a
# pkg-config file. The other libraries that the collection's table (QuarnCollection.cmake)
# lists for it and that it does not call are linked too, without being called. Its NEEDED and
# ABI-list tests follow from the table and from <folder>/abi/.

set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED_SUPPORTED TRUE)

# Outside packages: the imported target to link, and what a pkg-config user links instead
# (a module for Requires.private, or flags for Libs.private where the package has no module).
set(QUARN_PACKAGE_ZLIB_TARGET ZLIB::ZLIB)
set(QUARN_PACKAGE_ZLIB_PC_MODULE zlib)
set(QUARN_PACKAGE_BZip2_TARGET BZip2::BZip2)
set(QUARN_PACKAGE_BZip2_PC_LIBS -lbz2)
set(QUARN_PACKAGE_LibLZMA_TARGET LibLZMA::LibLZMA)
set(QUARN_PACKAGE_LibLZMA_PC_MODULE liblzma)
set(QUARN_PACKAGE_zstd_TARGET zstd::libzstd_shared)
set(QUARN_PACKAGE_zstd_PC_MODULE libzstd)
set(QUARN_PACKAGE_Threads_TARGET Threads::Threads)
set(QUARN_PACKAGE_Threads_PC_LIBS -pthread)

function(quarn_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "UTF8_FACET" "SOURCES;LINKS;PACKAGES")
  if(NOT name IN_LIST QUARN_LIBRARIES)
    message(FATAL_ERROR "quarn_add_library: '${name}' is not a library of the collection")
  endif()
  foreach(dep IN LISTS arg_LINKS)
    if(NOT dep IN_LIST QUARN_${name}_NEEDS)
      message(FATAL_ERROR "quarn_add_library(${name}): calls '${dep}', which the collection's "
                          "table does not list among the libraries ${name} needs")
    endif()
  endforeach()
  set(target quarn_${name})
  string(TOUPPER ${name} upper)

  add_library(${target} SHARED ${arg_SOURCES})
  add_library(quarn::${name} ALIAS ${target})
  # Inline functions stay inside each library: what must be one object per process is marked
  # QUARN_SYMBOL_VISIBLE in the headers. Siblings are found next to the library itself.
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME quarn_${name}
    EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    INSTALL_RPATH "$ORIGIN")

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/visibility.hpp.in
                 ${generated}/quarn/${name}/visibility.hpp @ONLY)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${generated}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_definitions(${target} PRIVATE QUARN_${upper}_SOURCE)
  target_link_libraries(${target} PUBLIC quarn::common PRIVATE $<BUILD_INTERFACE:quarn_warnings>)
  if(arg_UTF8_FACET)
    quarn_add_utf8_facet(${target} ${name} ${arg_UTF8_FACET} ${generated})
  endif()

  set(pc_requires "")
  foreach(dep IN LISTS arg_LINKS)
    target_link_libraries(${target} PUBLIC quarn::${dep})
    list(APPEND pc_requires quarn-${dep})
  endforeach()
  # Decided when the build is generated, so the order in which folders are added is free.
  foreach(dep IN LISTS QUARN_${name}_NEEDS)
    if(NOT dep IN_LIST arg_LINKS)
      target_link_libraries(${target} PRIVATE
        "$<$<TARGET_EXISTS:quarn_${dep}>:$<LINK_LIBRARY:NO_AS_NEEDED,quarn_${dep}>>")
    endif()
  endforeach()

  set(pc_requires_private "")
  set(pc_libs_private "")
  foreach(package IN LISTS arg_PACKAGES)
    if(NOT DEFINED QUARN_PACKAGE_${package}_TARGET)
      message(FATAL_ERROR "quarn_add_library(${name}): unknown package '${package}'")
    endif()
    find_package(${package} REQUIRED)
    target_link_libraries(${target} PRIVATE ${QUARN_PACKAGE_${package}_TARGET})
    list(APPEND pc_requires_private ${QUARN_PACKAGE_${package}_PC_MODULE})
    list(APPEND pc_libs_private ${QUARN_PACKAGE_${package}_PC_LIBS})
  endforeach()

  install(TARGETS ${target} EXPORT quarnTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ ${generated}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

  list(JOIN pc_requires " " QUARN_PC_REQUIRES)
  list(JOIN pc_requires_private " " QUARN_PC_REQUIRES_PRIVATE)
  list(JOIN pc_libs_private " " QUARN_PC_LIBS_PRIVATE)
  set(QUARN_PC_NAME ${name})
  # The .pc file finds the prefix from its own place, so an install with --prefix stays usable.
  file(RELATIVE_PATH QUARN_PC_PREFIX_FROM_PCDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quarn.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/quarn-${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quarn-${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

  set_property(GLOBAL APPEND PROPERTY QUARN_BUILT_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY QUARN_${name}_LINKS ${arg_LINKS})
  set_property(GLOBAL PROPERTY QUARN_${name}_PACKAGES ${arg_PACKAGES})
endfunction()

# The library's own copy of the UTF-8 facet: a header declaring it in <namespace> with the
# library's export macro, installed with the library's headers, and the source defining it.
function(quarn_add_utf8_facet target name namespace generated)
  string(TOUPPER ${name} upper)
  string(REPLACE "::" ";" parts ${namespace})
  string(REPLACE "::" "/" header_dir ${namespace})
  string(REPLACE "::" "_" guard ${namespace})
  string(TOUPPER ${guard} guard)
  set(QUARN_UTF8_NAMESPACE ${namespace})
  set(QUARN_UTF8_HEADER ${header_dir}/utf8_codecvt_facet.hpp)
  set(QUARN_UTF8_GUARD ${guard}_UTF8_CODECVT_FACET_HPP)
  set(QUARN_UTF8_VISIBILITY quarn/${name}/visibility.hpp)
  set(QUARN_UTF8_EXPORT QUARN_${upper}_DECL)
  set(QUARN_UTF8_BEGIN "")
  set(QUARN_UTF8_END "")
  foreach(part IN LISTS parts)
    string(APPEND QUARN_UTF8_BEGIN "namespace ${part} { ")
    string(APPEND QUARN_UTF8_END "}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/utf8_codecvt_facet.hpp.in
                 ${generated}/${QUARN_UTF8_HEADER} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/utf8_codecvt_facet.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/generated_src/${name}_utf8_codecvt_facet.cpp @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated_src/${name}_utf8_codecvt_facet.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common/src)
endfunction()
