# Validates the AppStream metainfo pedantically: any error, warning, info or pedantic remark
# fails, except that a validator older than AppStream 1.0 does not know the <developer> element
# yet (it replaced <developer_name> in 1.0) and says so in a remark of its own.
#   cmake -DAPPSTREAMCLI=<appstreamcli> -DMETAINFO=<file> -P CheckMetainfo.cmake
execute_process(COMMAND ${APPSTREAMCLI} --version OUTPUT_VARIABLE version)
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net ${METAINFO}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(version MATCHES "version: 0\\.")
  string(REGEX REPLACE "(^|\n)I: [^\n]*: unknown-tag developer\n" "\\1" out "${out}")
endif()
if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EWIP]: ")
  message(FATAL_ERROR "${out}")
endif()
message(STATUS "metainfo valid: ${METAINFO}")
