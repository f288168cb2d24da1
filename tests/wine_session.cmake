# Starts or stops the Wine session that the Windows tests run in:
#   cmake -D ACTION=start|stop -D WINE=<wine> -D WINESERVER=<wineserver> -P wine_session.cmake
# with WINEPREFIX set in the environment.
#
# Wine's helper services are started by the first client of a wineserver and inherit that client's
# standard descriptors; left on a pipe, they keep its reader (ctest among them) waiting for an end of
# file. So every descriptor of every command here is /dev/null, and the server is kept alive for the
# tests, so that no test is ever the first client.

function(run_quietly)
  execute_process(COMMAND ${ARGN}
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
    RESULT_VARIABLE result)
  set(result ${result} PARENT_SCOPE)
endfunction()

if(ACTION STREQUAL "start")
  # wineserver refuses a prefix directory that does not exist yet.
  file(MAKE_DIRECTORY "$ENV{WINEPREFIX}")
  # A persistent server left by an interrupted run would make the new one refuse to start.
  run_quietly(${WINESERVER} -k)
  run_quietly(${WINESERVER} -w)
  run_quietly(${WINESERVER} -p)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed: ${result}")
  endif()
  # The first run in a prefix builds it, slowly and with a note on standard error: done here, ahead
  # of the tests that read the standard error of a run.
  run_quietly(${WINE} wineboot -i)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot -i failed: ${result}")
  endif()
elseif(ACTION STREQUAL "stop")
  run_quietly(${WINESERVER} -k)
  run_quietly(${WINESERVER} -w)
else()
  message(FATAL_ERROR "ACTION must be start or stop, not '${ACTION}'")
endif()
