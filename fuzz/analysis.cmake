# The analysis's readings of answer texts: any answers must convert, key and sort without a crash,
# and the sort keys must agree with the byte order of the texts.
velora_add_fuzzer(analysis SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_fuzzer.cpp LIBS velora_analysis_model)
