# The journal beside a table file: any bytes must replay whole entries onto the table or be
# ignored, never crash, hang or put a key twice into a unique index.
velora_add_fuzzer(datasetjournal SOURCES ${CMAKE_CURRENT_LIST_DIR}/datasetjournal_fuzzer.cpp LIBS velora_platform)
