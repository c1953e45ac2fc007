# The question statistics on hostile answers (answers reach a session from response files).
velora_add_fuzzer(investigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/investigation_fuzzer.cpp
  LIBS velora_responses_model)
