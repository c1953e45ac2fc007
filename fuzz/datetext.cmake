# The typed texts (dates typed, answer-file and table dates, numbers typed) on hostile text.
velora_add_fuzzer(datetext SOURCES ${CMAKE_CURRENT_LIST_DIR}/datetext_fuzzer.cpp LIBS velora_platform)
