# The JPEG decoder of the program's pictures on hostile bytes.
velora_add_fuzzer(jpegimage SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpegimage_fuzzer.cpp LIBS velora_platform_gui)
