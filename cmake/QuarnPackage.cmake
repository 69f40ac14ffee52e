# Install rules for the CMake package config: find_package(quarn CONFIG REQUIRED COMPONENTS ...)
# gives quarn::<component> for each built library.
include(CMakePackageConfigHelpers)

set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
get_property(QUARN_BUILT_LIBRARIES GLOBAL PROPERTY QUARN_BUILT_LIBRARIES)
set(QUARN_CONFIG_LIBRARIES "set(quarn_BUILT_LIBRARIES ${QUARN_BUILT_LIBRARIES})\n")
foreach(lib IN LISTS QUARN_BUILT_LIBRARIES)
  get_property(links GLOBAL PROPERTY QUARN_${lib}_LINKS)
  get_property(packages GLOBAL PROPERTY QUARN_${lib}_PACKAGES)
  string(APPEND QUARN_CONFIG_LIBRARIES
         "set(quarn_${lib}_LINKS ${links})\nset(quarn_${lib}_PACKAGES ${packages})\n")
endforeach()

install(EXPORT quarnTargets NAMESPACE quarn:: DESTINATION ${QUARN_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quarnConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quarnConfig.cmake INSTALL_DESTINATION ${QUARN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quarnConfig.cmake ${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
        DESTINATION ${QUARN_INSTALL_CMAKEDIR})

# A downstream project builds against an installation (through the package config and through
# pkg-config), and against the sources as its subdirectory, and runs.
if(QUARN_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  foreach(mode IN ITEMS install subdirectory)
    add_test(NAME downstream-${mode}
      COMMAND ${CMAKE_COMMAND}
        -DMODE=${mode}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${PROJECT_BINARY_DIR}/downstream-${mode}
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/cmake/downstream
        -DQUARN_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DCXX=${CMAKE_CXX_COMPILER}
        -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
        "-DLINK_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
        -P ${PROJECT_SOURCE_DIR}/cmake/downstream/run.cmake)
  endforeach()
endif()
