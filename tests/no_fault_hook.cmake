# Run by ctest: the program that is installed carries no write-fault hook. Its symbols are read
# with nm; the hook's (mirdan::fault::, WriteFault) are only in the test programs.
# Arguments: -DNM=... -DPROGRAM=the program's path.
execute_process(COMMAND ${NM} -C ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE symbols
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]*(mirdan::fault::|WriteFault)[^\n]*" hook "${symbols}")
if(hook)
  list(JOIN hook "\n" hook)
  message(FATAL_ERROR "${PROGRAM} carries the write-fault hook:\n${hook}")
endif()
