# Hardening as Debian builds its packages: the preprocessor, compiler and linker flags that
# dpkg-buildflags gives with every hardening feature on (on Debian 12: a strong stack protector,
# fortified C library calls, format checks, read-only relocations bound at start-up), so that
# `make`, `make install` and `make package` all build the same program. A newer dpkg that knows
# more hardening features brings them in by itself. Its -g and -O2 are left out: the build type
# decides debugging and optimisation (Release: -O3, the build the benchmarks measure).
#
# A sanitizer or fuzzing build gets none of it: the fortified calls would go around the
# sanitizers' own checks of the same calls. Nor does a build without optimisation get the
# fortified calls, which need it. -DMIRDAN_HARDEN=OFF builds without any of it.
option(MIRDAN_HARDEN "Build with Debian's hardening flags (those of dpkg-buildflags)" ON)

if(NOT MIRDAN_HARDEN OR MIRDAN_SANITIZE OR MIRDAN_FUZZ)
  return()
endif()

find_program(MIRDAN_DPKG_BUILDFLAGS dpkg-buildflags)
set(mirdan_hardening_flags "")
set(mirdan_hardening_link_flags "")
if(MIRDAN_DPKG_BUILDFLAGS)
  # A hardening choice in the caller's DEB_BUILD_MAINT_OPTIONS comes after +all, and so wins.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
              ${MIRDAN_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL LDFLAGS)
      list(APPEND mirdan_hardening_link_flags ${flags})
    else()
      list(APPEND mirdan_hardening_flags ${flags})
    endif()
  endforeach()
  set(mirdan_hardening_source "dpkg-buildflags")
else()
  # What dpkg-buildflags gives on Debian 12 with every hardening feature on.
  set(mirdan_hardening_flags
      -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(mirdan_hardening_link_flags -Wl,-z,relro -Wl,-z,now)
  set(mirdan_hardening_source "a built-in copy of dpkg-buildflags' list (no dpkg-buildflags here)")
endif()

# Debugging and optimisation are the build type's; the source folder's path is mapped to "."
# here, as one argument, so that a path with a blank in it survives.
list(FILTER mirdan_hardening_flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map=|fdebug-prefix-map=)")
list(FILTER mirdan_hardening_link_flags EXCLUDE REGEX "^-(g|O)")
list(APPEND mirdan_hardening_flags "-ffile-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}=.")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(FILTER mirdan_hardening_flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
endif()

list(JOIN mirdan_hardening_flags " " shown)
list(JOIN mirdan_hardening_link_flags " " shown_link)
message(STATUS "Hardening from ${mirdan_hardening_source}: ${shown} ${shown_link}")
add_compile_options(${mirdan_hardening_flags})
add_link_options(${mirdan_hardening_link_flags})
