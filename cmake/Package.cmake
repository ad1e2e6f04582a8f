# `cpack -G DEB` makes tavrelon_<version>_<arch>.deb from the install rules, for /usr. Its
# library dependencies come from the programs themselves (dpkg-shlibdeps); the fonts are those
# the layer's text looks for first.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrelon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small strip charts of processor, memory and network load")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAV_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-dejavu-core")
# The summary above is the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavrelon puts up to five little strip charts on the desktop: processor load,
free memory, IP packets, IP throughput and the share of bad TCP traffic. Each
chart scrolls one bar every two seconds and shows its two current figures.
.
tavinst, its installer, puts the monitor, its book and its help into the
monitor's own system and adds desktop launchers for them.")
include(CPack)
