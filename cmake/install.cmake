# What `cmake --install` puts under the prefix: the command, its man page
# and the example scripts. Component `command`; the Debian package
# `textvid` is made of it.
include(GNUInstallDirs)

install(TARGETS textvid_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)

configure_file(${PROJECT_SOURCE_DIR}/docs/textvid.1.in ${PROJECT_BINARY_DIR}/textvid.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/textvid.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT command)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/textvid/examples COMPONENT command)
