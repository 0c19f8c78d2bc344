# Writes OUTPUT, INPUT compressed as Debian's rules and man want it: gzip -9,
# without the name and time that would make two builds differ.
#   cmake -DINPUT=doc/rid.1 -DOUTPUT=man1/rid.1.gz -DGZIP=/usr/bin/gzip \
#         -P cmake/gzip.cmake
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${GZIP} -9nc ${INPUT} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip cannot compress ${INPUT}")
endif()
