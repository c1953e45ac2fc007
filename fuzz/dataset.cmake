# The table file reader: any bytes must give a table or a DatabaseError, never a crash or hang.
velora_add_fuzzer(dataset SOURCES ${CMAKE_CURRENT_LIST_DIR}/dataset_fuzzer.cpp LIBS velora_platform)
