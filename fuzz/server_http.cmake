# The response server's reading of requests on hostile bytes, over a real loopback connection.
velora_add_fuzzer(server_http SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_http_fuzzer.cpp LIBS velresp_core)
