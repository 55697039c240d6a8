# Runs Doxygen over the public headers and fails when it warned: an undocumented public
# member or a broken doc comment is a fault of the headers.
file(MAKE_DIRECTORY ${OUTPUT})
file(REMOVE ${OUTPUT}/warnings.log)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QMPRINT_VERSION=${VERSION} QMPRINT_DOCS_OUTPUT=${OUTPUT}
                        "QMPRINT_DOCS_INPUT=${INPUT}" QMPRINT_DOCS_STRIP=${SOURCE} QMPRINT_DOCS_FILTER=${FILTER}
                        ${DOXYGEN} ${DOXYFILE}
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "doxygen failed")
endif()
file(READ ${OUTPUT}/warnings.log warnings)
if(NOT warnings STREQUAL "")
  string(REGEX MATCHALL "\n" lines "${warnings}")
  list(LENGTH lines count)
  message("${warnings}")
  message(FATAL_ERROR "doxygen: ${count} warning(s) about the public headers")
endif()
message(STATUS "API reference: ${OUTPUT}/html/index.html")
