# The libraries of the collection, built or still to come: each with the folder that holds it
# and the other libraries of the collection that its file records as NEEDED. Of those, the ones
# it calls are its LINKS in quarn_add_library; the rest are linked without being called, so that
# an application loading one library loads the same set on every platform.
#
# This table is the only list of libraries. A folder without a CMakeLists.txt holds libraries
# still to come; quarn_add_subdirectories() says which at configure time.

set(QUARN_LIBRARIES "")
set(QUARN_FOLDERS "")

macro(quarn_collection_library name)
  cmake_parse_arguments(_qcl "" "FOLDER" "NEEDS" ${ARGN})
  list(APPEND QUARN_LIBRARIES ${name})
  set(QUARN_${name}_FOLDER ${_qcl_FOLDER})
  set(QUARN_${name}_NEEDS ${_qcl_NEEDS})
  if(NOT _qcl_FOLDER IN_LIST QUARN_FOLDERS)
    list(APPEND QUARN_FOLDERS ${_qcl_FOLDER})
  endif()
endmacro()

quarn_collection_library(serialization   FOLDER serialization
                         NEEDS thread atomic chrono date_time container)
quarn_collection_library(wserialization  FOLDER serialization
                         NEEDS serialization thread atomic chrono date_time container)
quarn_collection_library(program_options FOLDER program_options NEEDS container)
quarn_collection_library(locale          FOLDER locale
                         NEEDS thread atomic chrono date_time container charconv)
quarn_collection_library(filesystem      FOLDER filesystem      NEEDS atomic)
quarn_collection_library(charconv        FOLDER charconv)
quarn_collection_library(thread          FOLDER thread          NEEDS atomic chrono date_time container)
quarn_collection_library(container       FOLDER container)
quarn_collection_library(iostreams       FOLDER iostreams       NEEDS random)
quarn_collection_library(chrono          FOLDER chrono)
quarn_collection_library(date_time       FOLDER date_time       NEEDS container)
quarn_collection_library(random          FOLDER random)
quarn_collection_library(atomic          FOLDER atomic)

foreach(_lib IN LISTS QUARN_LIBRARIES)
  foreach(_needed IN LISTS QUARN_${_lib}_NEEDS)
    if(NOT _needed IN_LIST QUARN_LIBRARIES)
      message(FATAL_ERROR "quarn: ${_lib} needs '${_needed}', which is not a library of the collection")
    endif()
  endforeach()
endforeach()

# Adds common/ and the folder of every library, each with its test folder when tests are on, in
# any order: links between libraries resolve when the build is generated.
function(quarn_add_subdirectories)
  foreach(folder IN ITEMS common LISTS QUARN_FOLDERS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_BINARY_DIR}/${folder})
      if(QUARN_BUILD_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/${folder}/test/CMakeLists.txt)
        add_subdirectory(${PROJECT_SOURCE_DIR}/${folder}/test ${PROJECT_BINARY_DIR}/${folder}/test)
      endif()
    endif()
  endforeach()
endfunction()

# After every folder: checks that each library built calls only libraries that are built, says
# which libraries are still to come, and adds the per-library NEEDED and ABI tests.
function(quarn_finish_collection)
  get_property(built GLOBAL PROPERTY QUARN_BUILT_LIBRARIES)
  set(planned "")
  foreach(lib IN LISTS QUARN_LIBRARIES)
    if(NOT lib IN_LIST built)
      list(APPEND planned ${lib})
    endif()
  endforeach()
  foreach(lib IN LISTS built)
    get_property(links GLOBAL PROPERTY QUARN_${lib}_LINKS)
    foreach(called IN LISTS links)
      if(NOT called IN_LIST built)
        message(FATAL_ERROR "quarn: ${lib} calls ${called}, which is not built")
      endif()
    endforeach()
  endforeach()
  list(JOIN built " " built_text)
  list(JOIN planned " " planned_text)
  message(STATUS "quarn libraries built: ${built_text}")
  if(planned)
    message(STATUS "quarn libraries still to come: ${planned_text}")
  endif()

  if(NOT QUARN_BUILD_TESTS)
    return()
  endif()
  foreach(lib IN LISTS built)
    quarn_add_library_tests(${lib} "${built}")
  endforeach()
  get_property(update_commands GLOBAL PROPERTY QUARN_ABI_UPDATE_COMMANDS)
  if(update_commands)
    add_custom_target(update-abi-lists ${update_commands} VERBATIM)
    foreach(lib IN LISTS built)
      add_dependencies(update-abi-lists quarn_${lib})
    endforeach()
  endif()
endfunction()

# The NEEDED test expects what the table gives, less the libraries still to come; it is
# computed here, apart from the link, so that a link that went missing fails it.
function(quarn_add_library_tests lib built)
  set(target quarn_${lib})
  if(CMAKE_READELF)
    set(expected "")
    foreach(needed IN LISTS QUARN_${lib}_NEEDS)
      if(needed IN_LIST built)
        list(APPEND expected libquarn_${needed}.so.${PROJECT_VERSION_MAJOR})
      endif()
    endforeach()
    list(JOIN expected "," expected)
    add_test(NAME needed-entries-${lib}
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=$<TARGET_FILE:${target}>
              -DEXPECTED=${expected} -P ${PROJECT_SOURCE_DIR}/cmake/check-needed.cmake)
  endif()
  if(CMAKE_NM)
    set(folder ${PROJECT_SOURCE_DIR}/${QUARN_${lib}_FOLDER}/abi)
    add_test(NAME abi-list-${lib}
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
              -DLIST_DIR=${folder} -DNAME=libquarn_${lib} -DARCH=${CMAKE_SYSTEM_PROCESSOR}
              -P ${PROJECT_SOURCE_DIR}/cmake/check-abi.cmake)
    set_property(GLOBAL APPEND PROPERTY QUARN_ABI_UPDATE_COMMANDS
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
              -DLIST_DIR=${folder} -DNAME=libquarn_${lib} -DARCH=${CMAKE_SYSTEM_PROCESSOR}
              -DUPDATE=ON -P ${PROJECT_SOURCE_DIR}/cmake/check-abi.cmake)
  endif()
endfunction()
