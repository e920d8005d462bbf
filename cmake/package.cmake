# What `make install` puts beside the program and the manual page, and the Debian package
# (`make package`) built from the same install rules: the program in /usr/bin, the manual page
# gzipped under share/man/man1, and in share/doc/mirdan the machine-readable copyright file and
# the changelog (gzipped in the package). The package is built from a folder configured without
# tests, so only the program ships.

# doc/changelog, in Debian's format, names the version and the maintainer. The build's version
# (the one mirdan --version names) must be its latest entry's.
set(MIRDAN_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${MIRDAN_CHANGELOG} ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
file(READ ${MIRDAN_CHANGELOG} changelog)
if(NOT changelog MATCHES "^mirdan \\(([^)]+)\\) ")
  message(FATAL_ERROR "doc/changelog does not start with an entry \"mirdan (VERSION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "doc/changelog's latest entry is version ${CMAKE_MATCH_1}, "
                      "the project is version ${PROJECT_VERSION}: add an entry for it")
endif()
if(NOT changelog MATCHES "\n -- ([^\n<]+ <[^\n>]+>)  ")
  message(FATAL_ERROR "doc/changelog's latest entry has no \" -- NAME <ADDRESS>  DATE\" line")
endif()
set(MIRDAN_MAINTAINER "${CMAKE_MATCH_1}")

# The copyright file in the machine-readable format Debian reads (DEP-5), made from LICENSE:
# its copyright line and its permission text. DEP-5 calls the MIT license of LICENSE "Expat".
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "^MIT License\n\nCopyright (\\(c\\) [^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE is not the MIT license with one copyright line")
endif()
set(MIRDAN_COPYRIGHT "Copyright ${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license_text)
string(REPLACE "\n" "\n " license_text " ${license_text}")
string(REPLACE "\n \n" "\n .\n" license_text "${license_text}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mirdan
Upstream-Contact: @MIRDAN_MAINTAINER@

Files: *
Copyright: @MIRDAN_COPYRIGHT@
License: Expat

License: Expat
@license_text@
")

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${MIRDAN_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirdan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})   # the build that mirdan --version names
set(CPACK_PACKAGE_VENDOR "The MIRDAN developers")
set(CPACK_PACKAGE_CONTACT "${MIRDAN_MAINTAINER}")
# Debian's control file: the summary under 80 columns, the lines of the long description
# under 80 with the blank CPack puts before each.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text management facility: find, review and collect sentences in text files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "MIRDAN finds, in a set of plain-text files, the sentences that mention the\n"
    "words a reader is studying, through a small sentence index kept beside\n"
    "every text file. Each sentence found is shown to be included or skipped;\n"
    "included sentences are collected in a result file, every sentence shown\n"
    "leaves a reference in a note file, and the words of the sentences found\n"
    "can seed the next search. It works in the current directory of a terminal\n"
    "and keeps the screens and file formats of the MS-DOS program it rebuilds.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIRDAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # Depends from the libraries the binary links
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # mirdan_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Run by CPack on the staged tree before it is packed (cmake/stage_package.cmake): what it
# needs to know of this build.
set(CPACK_MIRDAN_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
set(CPACK_MIRDAN_STRIP ${CMAKE_STRIP})
set(CPACK_MIRDAN_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_MIRDAN_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_MIRDAN_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage_package.cmake)

include(CPack)

if(MIRDAN_TESTS)
  # The install rules and make uninstall against a scratch prefix (the package itself is
  # checked by lintian, by hand: see the README).
  add_test(NAME Install.InstallsWhereGNUInstallDirsSaysAndUninstallRemovesIt
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/install_test
                   -P ${CMAKE_CURRENT_LIST_DIR}/install_test.cmake)
endif()
