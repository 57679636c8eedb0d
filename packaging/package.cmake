# Desktop integration and the Debian package: the desktop entry, the AppStream
# metainfo, the manual page, the install rules and CPack's DEB generator
# (`cpack -G DEB` in the build tree, or scripts/package.sh).
include(GNUInstallDirs)

set(CARVELLE_PACKAGE_NAME "carvelle" CACHE STRING "Debian package and executable name")
set(CARVELLE_MAINTAINER "卡维尔开发组 <dev@carvelle.app>" CACHE STRING "Maintainer of the Debian package")
set(CARVELLE_HOMEPAGE "${CARVELLE_CODE_HOST}/${CARVELLE_RELEASES_PATH}" CACHE STRING "Home page named by the package")
set(CARVELLE_SCREENSHOT_URL "${CARVELLE_RAW_HOST}/${CARVELLE_RELEASES_PATH}/main/screenshots/main.png"
  CACHE STRING "Published copy of packaging/screenshots/main.png (AppStream screenshot)")

# The identifier (CARVELLE_APP_ID, packaging/icons.cmake) names the desktop
# entry, the metainfo, the icon and the window class alike, so the desktop
# ties a running window to its entry.

# ---------------------------------------------------------------------------
# Desktop entry, metainfo, manual page, changelog: the version and identity
# come from the project and the build settings above.
execute_process(COMMAND date -u -R -d "${CARVELLE_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE CARVELLE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_failed)
if(date_failed)
  message(FATAL_ERROR "CARVELLE_RELEASE_DATE is not a date: ${CARVELLE_RELEASE_DATE}")
endif()
set(CARVELLE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/packaging)
configure_file(${CARVELLE_PACKAGING_DIR}/linux/carvelle.desktop.in
  ${CARVELLE_GENERATED_DIR}/${CARVELLE_APP_ID}.desktop @ONLY)
configure_file(${CARVELLE_PACKAGING_DIR}/linux/carvelle.metainfo.xml.in
  ${CARVELLE_GENERATED_DIR}/${CARVELLE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CARVELLE_PACKAGING_DIR}/linux/carvelle.1.in ${CARVELLE_GENERATED_DIR}/carvelle.1 @ONLY)
configure_file(${CARVELLE_PACKAGING_DIR}/linux/changelog.in ${CARVELLE_GENERATED_DIR}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed at the highest
# level and without a time stamp.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(name carvelle.1 changelog)
  add_custom_command(
    OUTPUT ${CARVELLE_GENERATED_DIR}/${name}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${CARVELLE_GENERATED_DIR}/${name}
    DEPENDS ${CARVELLE_GENERATED_DIR}/${name}
    VERBATIM)
endforeach()
add_custom_target(carvelle-package-files ALL DEPENDS
  ${CARVELLE_GENERATED_DIR}/carvelle.1.gz ${CARVELLE_GENERATED_DIR}/changelog.gz)

# ---------------------------------------------------------------------------
# What the package installs.
install(TARGETS carvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CARVELLE_GENERATED_DIR}/${CARVELLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CARVELLE_GENERATED_DIR}/${CARVELLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${CARVELLE_HICOLOR_SIZES})
  install(FILES ${CARVELLE_ICON_${size}} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CARVELLE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${CARVELLE_APP_ID}.svg)
install(FILES ${CARVELLE_GENERATED_DIR}/carvelle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CARVELLE_GENERATED_DIR}/changelog.gz ${CARVELLE_PACKAGING_DIR}/linux/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CARVELLE_PACKAGE_NAME})

# ---------------------------------------------------------------------------
# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME ${CARVELLE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${CARVELLE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal Pokémon collection cabinet (卡维尔)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"卡维尔 (Carvelle) records the Pokémon a player owns as cards, lights up
the Pokédexes as they fill, counts shiny hunts from the main window or a
small always-on-top counter window with global hot keys, plans collection
goals and offers game calculators. Its interface is in Chinese; it works
offline, and an optional cloud account synchronises the data between
devices.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CARVELLE_MAINTAINER}")
# Debian keeps section games for programs under /usr/games; this one is a
# companion to games, installed under /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CARVELLE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pages are drawn in Chinese type; the engine finds it through fontconfig.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
include(CPack)
