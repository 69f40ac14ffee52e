# Install rules for the CMake package config: find_package(quarn CONFIG REQUIRED COMPONENTS ...)
# gives quarn::<component> for each built library.
include(CMakePackageConfigHelpers)

set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
get_property(QUARN_BUILT_LIBRARIES GLOBAL PROPERTY QUARN_BUILT_LIBRARIES)

install(EXPORT quarnTargets NAMESPACE quarn:: DESTINATION ${QUARN_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quarnConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quarnConfig.cmake INSTALL_DESTINATION ${QUARN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quarnConfig.cmake ${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
        DESTINATION ${QUARN_INSTALL_CMAKEDIR})

# A downstream project builds against an installation, once through the package config and
# once through pkg-config, and runs.
if(QUARN_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install-and-use-downstream
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/downstream-test
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/cmake/downstream
      -DCXX=${CMAKE_CXX_COMPILER}
      "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
      "-DLINK_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
      -P ${PROJECT_SOURCE_DIR}/cmake/downstream/run.cmake)
endif()
