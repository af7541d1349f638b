# The Debian package (cpack -G DEB, or scripts/package): what cmake --install
# lays out under /usr, dependencies computed from the binaries, the udev
# rules reloaded on install where the system runs udev, and the system-wide
# autostart entry of earlier packages removed.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tx90r4)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 2)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed with DESTDIR and this prefix, so the install rules see /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "TX90R4 developers <tx90r4@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration suite for the TX90R4 gaming mouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sets the button functions, macros, DPI stages, report rate, lighting and
five profiles of the TX90R4 USB gaming mouse. A background service keeps
the mouse and the settings in step and performs the buttons' desktop
actions; a tray icon opens the skinned configuration window (command
tx90r4-config), which can start the suite at the user's login. Includes a
virtual mouse for trying it without the hardware and a command-line
client.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tx90r4.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
# The ratbag clients tx90r4-ratbag starts.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "piper, ratbagd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/data/debian/preinst
    ${CMAKE_SOURCE_DIR}/data/debian/postinst
    ${CMAKE_SOURCE_DIR}/data/debian/postrm)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageInstalledSize.cmake)
include(CPack)
