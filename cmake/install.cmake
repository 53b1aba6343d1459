# What `cmake --install` puts under the prefix. First the command, its man
# page and the example scripts: component `command`, of which the Debian
# package `textvid` is made.
include(GNUInstallDirs)

install(TARGETS textvid_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)

configure_file(${PROJECT_SOURCE_DIR}/docs/textvid.1.in ${PROJECT_BINARY_DIR}/textvid.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/textvid.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT command)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/textvid/examples COMPONENT command)

# The libraries a host program embeds the module with, their headers and
# the CMake package that finds them. Component `development`; the Debian
# package `textvid-dev` is made of it. Headers keep their folders under
# include/textvid, so a host includes them as "module/module.hpp" does here.
set(textvid_libraries textvid textvid_display textvid_picture)
set(textvid_header_folders binding platform module display picture)
set_target_properties(textvid PROPERTIES EXPORT_NAME module)
set_target_properties(textvid_display PROPERTIES EXPORT_NAME display)
set_target_properties(textvid_picture PROPERTIES EXPORT_NAME picture)

set(textvid_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/textvid)
set(textvid_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/textvid)
install(TARGETS ${textvid_libraries} EXPORT textvidTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${textvid_include_dir})
foreach(folder ${textvid_header_folders})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${textvid_include_dir}
          COMPONENT development FILES_MATCHING PATTERN "*.hpp")
endforeach()
install(EXPORT textvidTargets NAMESPACE textvid:: DESTINATION ${textvid_package_dir}
        COMPONENT development)

include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/textvidConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/textvidConfig.cmake
                              INSTALL_DESTINATION ${textvid_package_dir})
# 0.x: only the same minor version promises the same interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/textvidConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/textvidConfig.cmake
              ${PROJECT_BINARY_DIR}/textvidConfigVersion.cmake
        DESTINATION ${textvid_package_dir} COMPONENT development)
