# The Debian package: (cd build && cpack -G DEB) writes quillex_<version>_<arch>.deb from what
# `cmake --install` puts in place, under /usr.
set(CPACK_PACKAGE_NAME quillex)
set(CPACK_PACKAGE_VENDOR "the Quillex authors")
set(CPACK_PACKAGE_CONTACT "${QUILLEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running audiovisual show for a 386 PC with a VGA")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries are found from the program itself, not written by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only --record needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillex is a show of about 80 seconds made for a DOS PC with an 80386 and
a VGA: 320 by 200 pixels in 256 colours, paced by the 18.2 Hz timer. A mock
desktop opens windows on a fixed timeline (a picture wobbling over a strip
of fire, filtered copies of it, a stopwatch, greetings and credits) while a
mouse pointer moves on its own and closes each window.

It runs in a window in real time, with pause, single steps and screenshots,
or without a window on a virtual clock to record a video (with ffmpeg),
write every frame as a picture or trace what happens.

The title card flickers.")

include(CPack)

# The package's own check: built from the test build, its contents and fields read back, and
# lintian asked for errors.
if(BUILD_TESTING AND NOT QUILLEX_SANITIZE)
  add_test(NAME package.Debian
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package ${CMAKE_BINARY_DIR})
  set_tests_properties(package.Debian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
