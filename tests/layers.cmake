# The layering check, run by ctest: for every subsystem, a header of each folder it may see
# compiles against its include root, and a header of every other folder does not, because it
# cannot be found there. Arguments: -DCOMPILER=... -DSOURCE_DIR=... -DROOTS=... -DSUBSYSTEMS=a,b
# and -DFOLDERS_<name>=the folders that subsystem sees, comma-separated.
string(REPLACE "," ";" SUBSYSTEMS "${SUBSYSTEMS}")
set(failures "")
set(work ${ROOTS}/../layers_check)
file(MAKE_DIRECTORY ${work})
foreach(subsystem ${SUBSYSTEMS})
  foreach(folder ${SUBSYSTEMS})
    file(GLOB headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${folder}/*.hpp)
    list(GET headers 0 header)
    set(probe ${work}/${subsystem}_includes_${folder}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -E -o /dev/null -I ${ROOTS}/${subsystem} ${probe}
                    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
    string(REPLACE "," ";" seen_folders "${FOLDERS_${subsystem}}")
    list(FIND seen_folders ${folder} seen)
    if(seen GREATER -1 AND NOT status EQUAL 0)
      string(APPEND failures "${subsystem} cannot include ${header}, which it links:\n${errors}\n")
    elseif(seen EQUAL -1 AND NOT errors MATCHES "${header}: No such file")
      # Only "the header itself is not there" counts as refused: a header that is found but
      # fails further down still leaks its folder.
      string(APPEND failures "${subsystem} can reach ${header}, which it does not link\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
