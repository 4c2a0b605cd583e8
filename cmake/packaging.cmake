# The Debian package (make package, or cpack -G DEB in a build directory):
# vantor_<version>_amd64.deb with the programs, the desktop integration and the manual
# pages under /usr. The libraries it needs are found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VENDOR "The Vantor developers")
set(CPACK_PACKAGE_CONTACT "The Vantor developers <vantor@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loudspeaker box and port designer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description, below the summary line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vantor designs vented and sealed enclosures for one loudspeaker driver at a\n"
  "time from its Thiele-Small parameters: Keele's and Dovan's alignments, four\n"
  "boxes of your own, their responses and -3 dB points on one graph, a round\n"
  "port, a printed report and small speaker files. vantor-cli makes the same\n"
  "calculations without a window.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: Qt's display plugins (the program cannot open a window without
# them) and the fonts the windows and the report are laid out for. On a Wayland desktop
# the program runs natively only with Qt's Wayland plug-in (otherwise through XWayland).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-wayland, hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
