# Fills the desktop entry's MimeType key with what the generator prints.
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE KALMO_MIME_TYPES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "MIME type list: ${GENERATOR} failed")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
