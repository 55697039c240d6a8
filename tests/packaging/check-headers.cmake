cmake_minimum_required(VERSION 3.21)
# The installed include tree is the chosen public list, no more and no less, and every
# header in it finds what it includes in the same tree: a header left off the list, or a
# test fake or an internal header slipping in, fails here rather than in a host's build.
file(STRINGS ${EXPECTED} expected)
set(include ${INCLUDE})
file(GLOB_RECURSE installed RELATIVE ${include} ${include}/*)

set(problems "")
foreach(header IN LISTS installed)
  if(NOT header IN_LIST expected)
    string(APPEND problems "installed but not chosen: ${header}\n")
  endif()
endforeach()
foreach(header IN LISTS expected)
  if(NOT header IN_LIST installed)
    string(APPEND problems "chosen but not installed: ${header}\n")
  endif()
endforeach()

# Quoted includes resolve from the include folder or beside the including header.
foreach(header IN LISTS installed)
  file(STRINGS ${include}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  get_filename_component(dir ${header} DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" target "${line}")
    if(NOT EXISTS ${include}/${target} AND NOT EXISTS ${include}/${dir}/${target})
      string(APPEND problems "${header} includes ${target}, which is not installed\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "the installed headers are not the chosen list:\n${problems}")
endif()
list(LENGTH installed count)
message(STATUS "${count} installed headers, as chosen")
