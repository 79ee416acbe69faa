file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ok.json [[{"errorType":"NotFoundError","message":"m"}]])
execute_process(COMMAND ${WIRE} --class ServerException INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/ok.json
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"__className__\": \"ServerException\",[ \n]*\"message\": \"m\"")
  message(FATAL_ERROR "decode failed: ${rc} ${out}")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad.json [[{"errorType":"Unknown","message":"m"}]])
execute_process(COMMAND ${WIRE} --class ServerException INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/bad.json
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^ArgumentError: Value \"Unknown\" cannot be converted to \"ErrorType\"")
  message(FATAL_ERROR "error path failed: ${rc} ${err}")
endif()
