# Debian packages made with CPack (`./run package`): one package per install component.
#   libqmprint<soversion>  the shared library             (component Runtime)
#   libqmprint-dev         headers, CMake and pkg-config   (component Development)
#   qmprint                the command-line tool and the form designer (component Tool)
# Dependencies on other packages are computed from the binaries with dpkg-shlibdeps, but for
# the libraries the library opens only when needed, which no binary names; the packages of
# this build depend on each other at the same version.
set(QMPRINT_PACKAGE_MAINTAINER "QmPrint maintainers <maintainers@users.noreply.c-seed-d53185ad.example>"
    CACHE STRING "The Maintainer of the Debian packages")
set(QMPRINT_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the packages")
set(QMPRINT_DEB_VERSION ${PROJECT_VERSION}-${QMPRINT_PACKAGE_RELEASE})
set(QMPRINT_LIB_PACKAGE libqmprint${PROJECT_VERSION_MAJOR})

# Each package carries the copyright file and the changelog, compressed as Debian wants it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
                RESULT_VARIABLE qmprint_gzip_failed)
if(qmprint_gzip_failed)
  message(FATAL_ERROR "gzip could not compress the packages' changelog")
endif()
set(qmprint_package_of_Runtime ${QMPRINT_LIB_PACKAGE})
set(qmprint_package_of_Development libqmprint-dev)
set(qmprint_package_of_Tool qmprint)
foreach(component IN ITEMS Runtime Development Tool)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
                ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${qmprint_package_of_${component}}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qmprint)
set(CPACK_PACKAGE_VENDOR "QmPrint maintainers")
set(CPACK_PACKAGE_CONTACT "${QMPRINT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development Tool)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QMPRINT_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QMPRINT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool's own library is not installed when its dependencies are computed: it is found in
# the build tree, and the dependency on its package is given below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
# The library package tells dpkg-shlibdeps of later builds against it which package it is
# in, and has the dynamic linker's cache renewed through the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${QMPRINT_LIB_PACKAGE})
# libcups, libxlsxwriter and libsqlite3, opened by name when a CUPS queue, a workbook or a
# SQLite query needs them, are in the packages Debian names after their SONAMEs:
# libcups.so.2 in libcups2, libsqlite3.so.0 in libsqlite3-0.
function(qmprint_package_of_soname soname variable)
  if(NOT soname MATCHES "^(lib.+)\\.so\\.(.+)$")
    message(FATAL_ERROR "No Debian package name for ${soname}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  if(name MATCHES "[0-9]$")
    set(name ${name}-)
  endif()
  string(TOLOWER "${name}${version}" package)
  set(${variable} ${package} PARENT_SCOPE)
endfunction()
qmprint_package_of_soname(${QMPRINT_CUPS_SONAME} qmprint_cups_package)
qmprint_package_of_soname(${QMPRINT_XLSXWRITER_SONAME} qmprint_xlsxwriter_package)
qmprint_package_of_soname(${QMPRINT_SQLITE_SONAME} qmprint_sqlite_package)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
    "${qmprint_cups_package}, ${qmprint_xlsxwriter_package}, ${qmprint_sqlite_package}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Qt loads its database drivers as plugins, which dpkg-shlibdeps cannot see: SQLite is the
# reports' default database, PostgreSQL one a host may choose.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "libqt6sql6-psql")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "line-and-column printing and dataset reports for Qt 6 applications
QmPrint prints line-and-column documents and dataset reports from Qt 6
desktop applications: raw bytes with printer control sequences for 13
dot-matrix and line printer models (Fast mode) through a background
spooler, or pages drawn on a character grid through the system printer or
into PDF files (Windows mode), with print and grid previews, named printer
configurations, table, query, custom and columnar reports, and export to
spreadsheets.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqmprint-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${QMPRINT_LIB_PACKAGE} (= ${QMPRINT_DEB_VERSION}), qt6-base-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "development files of the QmPrint printing library
QmPrint prints line-and-column documents and dataset reports from Qt 6
desktop applications, in Fast mode as raw printer bytes and in Windows mode
through the system printer or into PDF files.
.
This package holds the headers, the CMake package (find_package(QmPrint))
and the pkg-config file (qmprint) for building applications against it.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME qmprint)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${QMPRINT_LIB_PACKAGE} (= ${QMPRINT_DEB_VERSION})")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "print text files and reports on character printers from the shell
qmprint prints text files through the QmPrint engine: as raw bytes for one
of 13 dot-matrix and line printer models to a port, a USB printer device, a
CUPS queue or a file, or as pages through the system printer or into a PDF
file. It shows what a printer would make of a file of printer bytes, lists
the printer models and their control sequences, and runs the reports kept in
form files. qmprint-designer builds those form files by pointing and clicking,
with a live preview of the selected report.")

include(CPack)
