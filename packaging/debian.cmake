# Quick local Debian packages, made by CPack from the install rules (make package). The
# packages for a Debian archive come from the source package in debian/
# (dpkg-buildpackage), which scripts/check-install builds and checks with lintian.
#   karn         the programs, their manual pages, scribble's desktop entry and icons;
#                its dependencies are read from the shared libraries the programs link
#   libkarn-dev  the static archives, headers, CMake package and pkg-config modules
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karn)
set(CPACK_PACKAGE_VENDOR "Karn")
set(CPACK_PACKAGE_CONTACT "Karn developers <karn-devel@lists.example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Each package's description is its component's: the first line is the summary.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME karn)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "graphics, console and timing demonstration programs
vecbench times three dot-product kernels (portable code, plain x86, MMX);
tickview shows processor facts and two running timers in a terminal;
scribble is a 256-colour paint program in a window.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkarn-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# A static archive needs at link time what its library links: the -dev packages of what the
# installed library links from outside (cmake/karn_install.cmake). debian/rules gives the
# same list to libkarn-dev as karn:Depends.
get_property(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS GLOBAL PROPERTY KARN_DEVELOPMENT_DEPENDS)
file(WRITE "${CMAKE_BINARY_DIR}/packaging/libkarn-dev.depends"
  "${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS}\n")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Karn library: static archives and headers
The run-time, timing, console (OS/2 and Windows flavours), graphics and
sound modules of the Karn library, as static archives with their headers,
a CMake package (find_package(Karn)) and pkg-config modules.")

include(CPack)
