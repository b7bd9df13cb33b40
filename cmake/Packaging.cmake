# Installed documents and the Debian package that CPack makes from a Release build.
include(GNUInstallDirs)

set(ml_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/marqueelink)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(ml_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${ml_doc_dir})
install(DIRECTORY docs/ DESTINATION ${ml_doc_dir} FILES_MATCHING PATTERN "*.md")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marqueelink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The marqueelink developers <packages@marqueelink.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator console for outdoor LED message displays")
# CPack puts the summary first and indents these lines as the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "marqueelink keeps the register of a fleet of outdoor LED message displays,
composes programs and delivers them, with control commands, through a
gateway server over TCP. The package holds the console, the command-line
companion marqueelinkctl, the gateway simulator marqueelink-gateway and
the PRN file library libvellum.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://marqueelink.example.org)
set(CPACK_STRIP_FILES ON)
# Libraries the programs link are found by dpkg-shlibdeps; what they load at run time (the SQL
# drivers, the screen plugins) and the Chinese font cannot be seen that way and are listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libvellum's shlibs entry, and ldconfig run by a trigger rather than by maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/shlibs ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, fonts-wqy-zenhei, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, qt6-translations-l10n")
include(CPack)
