# The date texts (typed dates, answer-file and table dates) on hostile text.
velora_add_fuzzer(datetext SOURCES ${CMAKE_CURRENT_LIST_DIR}/datetext_fuzzer.cpp LIBS velora_platform)
