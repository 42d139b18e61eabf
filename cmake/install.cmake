# What `cmake --install` puts in place (GNUInstallDirs layout under CMAKE_INSTALL_PREFIX): the
# program, its manual page, a menu entry, icons drawn from the carried picture, AppStream
# metadata and the documents.
set(QUILLEX_APP_ID "org.quillex.Quillex" CACHE STRING "Reverse-DNS name of the desktop entry")
# The project has no mail address: whoever distributes the package names themselves here.
set(QUILLEX_PACKAGE_MAINTAINER "The Quillex authors" CACHE STRING
    "Maintainer of the Debian package, as Name <address> when it is distributed")
set(quillex_icon_sizes 16 22 24 32 48 64 128 256)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# Icons: drawn at build time from the carried data, so they change with the picture.
add_executable(quillex-icon ${PROJECT_SOURCE_DIR}/tools/icon/main.cpp)
target_link_libraries(quillex-icon PRIVATE quillex_carried quillex_indexed_png)
set(icon_files)
foreach(size ${quillex_icon_sizes})
  list(APPEND icon_files ${staged}/icons/${size}/quillex.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND quillex-icon ${staged}/icons ${quillex_icon_sizes}
  DEPENDS quillex-icon
  COMMENT "Drawing the icons from the carried picture"
  VERBATIM)

# Text files with the version filled in; the manual page and changelog compressed as Debian
# wants them (gzip -9n: no name, no time stamp, so the package is reproducible).
configure_file(${packaging}/quillex.6.in ${staged}/quillex.6 @ONLY)
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
configure_file(${packaging}/quillex.desktop.in ${staged}/${QUILLEX_APP_ID}.desktop @ONLY)
configure_file(${packaging}/quillex.metainfo.xml.in ${staged}/${QUILLEX_APP_ID}.metainfo.xml
               @ONLY)
find_program(QUILLEX_GZIP gzip REQUIRED)
set(gzipped)
foreach(name quillex.6 changelog)
  add_custom_command(
    OUTPUT ${staged}/gz/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${staged}/${name} ${staged}/gz/${name}
    COMMAND ${QUILLEX_GZIP} -9nf ${staged}/gz/${name}
    DEPENDS ${staged}/${name}
    VERBATIM)
  list(APPEND gzipped ${staged}/gz/${name}.gz)
endforeach()
add_custom_target(quillex_install_files ALL DEPENDS ${icon_files} ${gzipped})

install(TARGETS quillex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${staged}/gz/quillex.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/${QUILLEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${staged}/${QUILLEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${quillex_icon_sizes})
  install(FILES ${staged}/icons/${size}/quillex.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES README.md FIDELITY.md LICENSE ${packaging}/copyright ${staged}/gz/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures, so that it reads the same installed.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING
        PATTERN "*.png" PATTERN "*.gif")
