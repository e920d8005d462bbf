# Run by CPack on the staged tree before it is packed, to lay it out as Debian wants it:
# - the manual page and the changelog gzipped with the best compression and without the name
#   and time stamp gzip would otherwise store (`make install` keeps them plain);
# - the program without the .comment section (the compilers' names) and any .note section,
#   as Debian's own packages strip them;
# - the lintian override of a word the program spells on purpose;
# - every time in the package the time of the commit it is built from: CPack's DEB generator
#   stamps each file, folder and archive member with SOURCE_DATE_EPOCH when it is set. One set
#   by the caller is kept; else it is the last commit's time, or, outside a git checkout, the
#   time of the changelog's latest entry. So two builds of one commit give the same bytes.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status})")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(GLOB pages "${stage}/${CPACK_MIRDAN_MANDIR}/man1/*.1")
set(changelog "${stage}/${CPACK_MIRDAN_DOCDIR}/changelog")
if(NOT pages OR NOT EXISTS "${changelog}")
  message(FATAL_ERROR "no manual page or no changelog staged under ${stage}")
endif()
foreach(file IN LISTS pages changelog)
  run(gzip -9n "${file}")
endforeach()

file(GLOB programs "${stage}/${CPACK_MIRDAN_BINDIR}/*")
foreach(program IN LISTS programs)
  run(${CPACK_MIRDAN_STRIP} --remove-section=.comment --remove-section=.note "${program}")
endforeach()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MIRDAN_SOURCE_DIR}" log -1 --format=%ct
                  RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT epoch)
    run(dpkg-parsechangelog -l "${CPACK_MIRDAN_SOURCE_DIR}/doc/changelog" -STimestamp)
    set(epoch "${out}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
message(STATUS "Times in the package: SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")

# THEREFOR (without the final E) is one of the connective words the word group count
# tabulates, spelt as the design spells it, not a typo: lintian is told so.
file(MAKE_DIRECTORY "${stage}/share/lintian/overrides")
file(WRITE "${stage}/share/lintian/overrides/mirdan"
     "# The word named is a connective word the word group count looks for, spelt as intended.\n"
     "mirdan: spelling-error-in-binary THEREFOR THEREFORE [usr/bin/mirdan]\n")
