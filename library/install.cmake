# cmake --install puts the libraries of the numeric core that others may
# link under lib/, their headers under include/sivia/ (in their folders, as
# the code includes them), and a CMake package: find_package(sivia) gives
# sivia::sivia, which links them all.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(sivia_library_parts floats interval measurements paving estimation rigorous model io request)
foreach(part ${sivia_library_parts})
  get_target_property(headers ${part} SIVIA_HEADERS)
  foreach(header ${headers})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sivia/${folder})
  endforeach()
endforeach()

# Installed as libsivia_<part>.a: names of their own beside other libraries.
foreach(part floats interval measurements paving estimation rigorous model io request)
  set_target_properties(${part} PROPERTIES OUTPUT_NAME sivia_${part})
endforeach()
install(TARGETS ${sivia_library_parts} EXPORT siviaTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT siviaTargets NAMESPACE sivia:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sivia)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/siviaConfig.cmake.in
  ${PROJECT_BINARY_DIR}/siviaConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sivia)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/siviaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/siviaConfig.cmake ${PROJECT_BINARY_DIR}/siviaConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sivia)
