# Writes OUTPUT, the text file INPUT (UTF-8, LF) with CR LF line ends and in
# ENCODING, for DOS:
#   cmake -DINPUT=doc/README.DOS -DOUTPUT=README.TXT -DENCODING=CP932 \
#         -DICONV=/usr/bin/iconv -P cmake/dos-text.cmake
file(READ ${INPUT} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT}.crlf "${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t ${ENCODING} ${OUTPUT}.crlf
                OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
file(REMOVE ${OUTPUT}.crlf)
if(failed)
  message(FATAL_ERROR "iconv cannot write ${INPUT} in ${ENCODING}")
endif()
