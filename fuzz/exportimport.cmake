# The questionnaire export reader and the whole import on hostile bytes, inside a temporary folder.
velora_add_fuzzer(exportimport SOURCES ${CMAKE_CURRENT_LIST_DIR}/exportimport_fuzzer.cpp LIBS velora_frame_model)
