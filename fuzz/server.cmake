# The response server's form decoder on hostile bytes.
velora_add_fuzzer(server SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_fuzzer.cpp LIBS velresp_core)
