# The graphic block and graphic file parsers and the series values on hostile bytes.
velora_add_fuzzer(graphics SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_fuzzer.cpp LIBS velora_graphics_chart)
