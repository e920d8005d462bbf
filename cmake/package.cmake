# The Debian package (make package): the program, its manual page and its license, laid out as
# Debian wants them (/usr/bin, the page gzipped under share/man/man1, the license as
# share/doc/mirdan/copyright). Built from a folder configured without tests, so only the
# program ships.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION share/doc/mirdan RENAME copyright)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirdan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})   # the build that mirdan --version names
set(CPACK_PACKAGE_VENDOR "The MIRDAN developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text management facility: find, review and collect sentences in text files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "MIRDAN finds, in a set of plain-text files, the sentences that mention the words a\n"
    "reader is studying, through a small sentence index kept beside every text file. Each\n"
    "sentence found is shown to be included or skipped; included sentences are collected in\n"
    "a result file, every sentence shown leaves a reference in a note file, and the words of\n"
    "the sentences found can seed the next search. It works in the current directory of a\n"
    "terminal and keeps the screens and file formats of the MS-DOS program it rebuilds.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The MIRDAN developers")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # Depends from the libraries the binary links
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # mirdan_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Gzips the manual page in the staged tree: make install keeps it plain.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_page.cmake)

include(CPack)
