# make uninstall: removes the files the last `make install` from a build folder wrote, as the
# list it left there names them (each path whole, DESTDIR included), then the program's own
# documentation folder if that is left empty. The shared folders (bin, share/man/man1, ...)
# stay, empty or not. The list goes last, so a second run says there is nothing to remove.
#   cmake -DLIST=build/installed_files -P cmake/uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${LIST}")
  message(FATAL_ERROR "nothing to uninstall: no ${LIST} (make install writes it)")
endif()
file(STRINGS "${LIST}" installed)
set(folders "")
foreach(file IN LISTS installed)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "mirdan")   # share/doc/mirdan
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*")   # hidden files too
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
file(REMOVE "${LIST}")
