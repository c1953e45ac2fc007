# Flags and definitions shared by every target of the project.
add_library(velora_common INTERFACE)
target_compile_options(velora_common INTERFACE -Wall -Wextra)
if(VELORA_WERROR)
  target_compile_options(velora_common INTERFACE -Werror)
endif()
target_compile_definitions(velora_common INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS
  QT_NO_CAST_FROM_BYTEARRAY
)

# Asserts stay on in every build type.
foreach(cfg RELEASE RELWITHDEBINFO MINSIZEREL)
  string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_${cfg} "${CMAKE_CXX_FLAGS_${cfg}}")
  string(REPLACE "-DNDEBUG" "" CMAKE_C_FLAGS_${cfg} "${CMAKE_C_FLAGS_${cfg}}")
endforeach()

if(VELORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# velora_add_library(name SOURCES ... LIBS ...) keeps every library's setup in one shape.
function(velora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC velora_common ${ARG_LIBS})
endfunction()

if(VELORA_FUZZ)
  # Instrument every library the fuzzers link; the fuzzer programs add the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# velora_add_layer(name LIBS ...) makes one library of every source of the current folder, so a
# layer is what its folder holds and a unit can never land in the wrong library.
function(velora_add_layer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB LAYER_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER LAYER_SOURCES EXCLUDE REGEX "/main\\.cpp$")
  if(LAYER_SOURCES)
    velora_add_library(${name} SOURCES ${LAYER_SOURCES} LIBS ${ARG_LIBS})
  else()
    # A layer whose first unit has not landed yet still links, so its users need no condition.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# velora_check_core_only(target ...): fails the configuration when a model library reaches Qt Gui
# or Widgets through any library it links, so a model unit that starts drawing is caught at once.
function(velora_check_core_only)
  foreach(target ${ARGN})
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      if(current MATCHES "^Qt6::(Gui|Widgets|PrintSupport|Svg)$")
        message(FATAL_ERROR "${target} must link Qt Core only, but reaches ${current}")
      endif()
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        list(APPEND pending ${aliased})
      endif()
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endwhile()
  endforeach()
endfunction()
