# Strips a copy of PROGRAM into STRIPPED with STRIP, prints its size and the import table that
# OBJDUMP reads from it, and fails when the stripped program is larger than LIMIT bytes.
execute_process(COMMAND ${STRIP} -o ${STRIPPED} ${PROGRAM} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${STRIP} could not strip ${PROGRAM}")
endif()
file(SIZE ${STRIPPED} size)

execute_process(COMMAND ${OBJDUMP} -p ${STRIPPED} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${STRIPPED}")
endif()
# The import table runs from its heading to the next heading, which starts a line without a blank.
string(FIND "${dump}" "The Import Tables" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${STRIPPED} has no import table")
endif()
string(SUBSTRING "${dump}" ${start} -1 dump)
string(REGEX MATCH "^[^\n]*\n([ \t][^\n]*\n|\n)*" imports "${dump}")

message("${PROGRAM} stripped: ${size} bytes (at most ${LIMIT})\n${imports}")
if(size GREATER LIMIT)
  message(FATAL_ERROR "the stripped program is ${size} bytes, more than ${LIMIT}")
endif()
