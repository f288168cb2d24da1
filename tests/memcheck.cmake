# Runs PROGRAM under VALGRIND's memcheck with its standard output discarded, and fails on any memory
# error or leak of any kind. Valgrind's own report goes to standard error.
execute_process(
  COMMAND ${VALGRIND} --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=all
          --errors-for-leak-kinds=all ${PROGRAM}
  OUTPUT_FILE /dev/null
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "memcheck: ${PROGRAM} exited with ${status}")
endif()
