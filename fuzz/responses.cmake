# The response-file reader and its line parser on hostile bytes.
velora_add_fuzzer(responses SOURCES ${CMAKE_CURRENT_LIST_DIR}/responses_fuzzer.cpp LIBS velora_responses_model)
