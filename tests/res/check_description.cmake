# Reads the module description out of PROGRAM without running it:
#   cmake -DOBJCOPY=objcopy -DPROGRAM=path -DWORK=dir -P check_description.cmake
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${OBJCOPY} --dump-section quirlo_description=${WORK}/description ${PROGRAM} ${WORK}/copy
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objcopy found no description section in ${PROGRAM}: ${errors}")
endif()
file(READ ${WORK}/description dumped HEX)
# "SCRNSAVE : Quirlo de Luxe" and its terminating zero.
string(HEX "SCRNSAVE : Quirlo de Luxe" expected)
string(APPEND expected "00")
if(NOT dumped STREQUAL expected)
  message(FATAL_ERROR "description section holds ${dumped}, expected ${expected}")
endif()
