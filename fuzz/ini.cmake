# The INI profile-file reader and writer on hostile bytes.
velora_add_fuzzer(ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_fuzzer.cpp LIBS velora_platform)
