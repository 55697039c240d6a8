# Makes the Debian packages of this build with CPack, unpacks them into a fresh root with
# dpkg -x, builds the README's host against the unpacked development package and runs the
# unpacked tool: the packages must hold all a host and a shell user need, and depend on
# each other and on the system's libraries as they should.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/debs ${WORK}/root)
execute_process(COMMAND ${CPACK} -G DEB --config ${BINARY_DIR}/CPackConfig.cmake -B ${WORK}/debs
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()

foreach(package IN ITEMS ${LIB_PACKAGE} libqmprint-dev qmprint)
  file(GLOB deb ${WORK}/debs/${package}_*.deb)
  if(NOT deb)
    file(GLOB made RELATIVE ${WORK}/debs ${WORK}/debs/*.deb)
    message(FATAL_ERROR "there is no package ${package}; cpack made: ${made}")
  endif()
  execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
  message(STATUS "${package} depends on: ${depends}")
  set(depends_${package} "${depends}")
  execute_process(COMMAND dpkg-deb -x ${deb} ${WORK}/root RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()
  if(NOT EXISTS ${WORK}/root${PREFIX}/share/doc/${package}/copyright)
    message(FATAL_ERROR "${package} has no copyright file")
  endif()
endforeach()
# Computed from the binaries: the C library and Qt; given by name: the libraries opened when
# needed; the packages of one build go together.
foreach(expected IN ITEMS "libc6" "libqt6core6" "libcups2" "libxlsxwriter4" "libsqlite3-0")
  string(FIND "${depends_${LIB_PACKAGE}}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${LIB_PACKAGE} does not depend on ${expected}: ${depends_${LIB_PACKAGE}}")
  endif()
endforeach()
foreach(package IN ITEMS libqmprint-dev qmprint)
  string(FIND "${depends_${package}}" "${LIB_PACKAGE} (= " at)
  if(at LESS 0)
    message(FATAL_ERROR "${package} does not depend on ${LIB_PACKAGE} of its own version: ${depends_${package}}")
  endif()
endforeach()

# The README's host, built with the README's CMake lines against the unpacked tree.
execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${WORK}/root${PREFIX} -DREADME=${README}
                        -DBINARY=${WORK}/readme-host -DGENERATOR=${GENERATOR}
                        -P ${CMAKE_CURRENT_LIST_DIR}/build-consumer.cmake
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the README's host does not build or run against the packages")
endif()

# The pkg-config file finds the headers and the library where the packages put them.
foreach(variable dir IN ZIP_LISTS "includedir;libdir" "include;${LIBDIR}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${WORK}/root${PREFIX}/${LIBDIR}/pkgconfig
                          pkg-config --variable=${variable} qmprint
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${found}" found)
  file(REAL_PATH "${WORK}/root${PREFIX}/${dir}" expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "the packaged qmprint.pc gives ${variable} '${found}', not '${expected}'")
  endif()
endforeach()

# The unpacked tool, with the unpacked library in place of an installed one.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${WORK}/root${PREFIX}/${LIBDIR}
                        ${WORK}/root${PREFIX}/bin/qmprint --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE version ERROR_VARIABLE version)
if(rc OR NOT version MATCHES "${VERSION}")
  message(FATAL_ERROR "the packaged qmprint --version said (${rc}): ${version}")
endif()
message(STATUS "the packaged tool: ${version}")
