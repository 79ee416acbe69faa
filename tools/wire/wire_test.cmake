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

# A map of 100,000 long keys reads and writes whole, in order (writing it once searched every key
# before each new one).
execute_process(COMMAND ${PYTHON} -c [[
import json, sys
keys = ["author.guide.problem_editor.first_enter.%06d.%s" % (i, "x" * 40) for i in range(100000)]
json.dump({"states": {k: i % 3 != 0 for i, k in enumerate(keys)}}, open(sys.argv[1], "w"))
]] ${CMAKE_CURRENT_BINARY_DIR}/map.json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write the map")
endif()
execute_process(COMMAND ${WIRE} --class UserGuideStatesResponse INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/map.json
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/map-out.json RESULT_VARIABLE rc)
execute_process(COMMAND ${PYTHON} -c [[
import json, sys
states = json.load(open(sys.argv[1]))["states"]
keys = list(states)
assert len(keys) == 100000 and keys == sorted(keys), "keys lost or reordered"
assert all(states[k] == (i % 3 != 0) for i, k in enumerate(keys)), "values changed"
]] ${CMAKE_CURRENT_BINARY_DIR}/map-out.json RESULT_VARIABLE check)
if(NOT rc EQUAL 0 OR NOT check EQUAL 0)
  message(FATAL_ERROR "the 100,000-key map did not come back whole: ${rc} ${check}")
endif()
