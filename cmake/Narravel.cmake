# Build helpers shared by every area. Each area directory is one static library whose sources are the
# .cpp files below it; tests and benchmarks follow the same pattern so adding a file needs no CMake edit.

add_library(narravel_warnings INTERFACE)
target_compile_options(narravel_warnings INTERFACE -Wall -Wextra -Wshadow $<$<BOOL:${NARRAVEL_WERROR}>:-Werror>)
target_compile_definitions(narravel_warnings INTERFACE MSGPACK_NO_BOOST)

# narravel_add_library(<target> [DEPS public...] [PRIVATE_DEPS private...])
# DEPS: libraries whose headers this library's headers include; PRIVATE_DEPS: those only its .cpp files
# include. The library's own include root holds just its area (src/<area> linked into the build tree), so
# a header is found only through a library that is linked; cmake/layers.txt says which links are allowed.
function(narravel_add_library target)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(RELATIVE_PATH area "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${area}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${area}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${area}" SYMBOLIC)
  endif()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE narravel_warnings ${A_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${root}")
    target_link_libraries(${target} INTERFACE ${A_DEPS} ${A_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY NARRAVEL_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY NARRAVEL_AREA_${target} "${area}")
  set_property(GLOBAL PROPERTY NARRAVEL_LINKS_${target} ${A_DEPS} ${A_PRIVATE_DEPS})
endfunction()

# narravel_add_group(<target> MEMBERS libs...): an interface library that stands for its members (a library
# linking it links each of them, and the layers check judges each).
function(narravel_add_group target)
  cmake_parse_arguments(A "" "" "MEMBERS" ${ARGN})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${A_MEMBERS})
  set_property(GLOBAL APPEND PROPERTY NARRAVEL_GROUPS ${target})
  set_property(GLOBAL PROPERTY NARRAVEL_MEMBERS_${target} ${A_MEMBERS})
endfunction()

# Writes <build>/layers_graph.txt: one line per library, "<target> <area> <linked libraries>...", and one per
# group, "<target> * <members>...", which scripts/check_layers.py judges against cmake/layers.txt. Called
# once every library is declared.
function(narravel_write_layer_graph)
  get_property(libraries GLOBAL PROPERTY NARRAVEL_LIBRARIES)
  set(text "")
  foreach(target IN LISTS libraries)
    get_property(area GLOBAL PROPERTY NARRAVEL_AREA_${target})
    get_property(links GLOBAL PROPERTY NARRAVEL_LINKS_${target})
    list(JOIN links " " joined)
    string(APPEND text "${target} ${area} ${joined}\n")
  endforeach()
  get_property(groups GLOBAL PROPERTY NARRAVEL_GROUPS)
  foreach(target IN LISTS groups)
    get_property(members GLOBAL PROPERTY NARRAVEL_MEMBERS_${target})
    list(JOIN members " " joined)
    string(APPEND text "${target} * ${joined}\n")
  endforeach()
  file(WRITE "${PROJECT_BINARY_DIR}/layers_graph.txt" "${text}")
endfunction()

# narravel_add_test(<target> DEPS libs...): one GoogleTest executable from the .cpp files of the directory.
function(narravel_add_test target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  # Every test executable resets the registered statics after each test (and checks for leftover sinks).
  add_executable(${target} ${srcs} "${PROJECT_SOURCE_DIR}/tests/statics_reset_listener.cpp")
  target_link_libraries(${target} PRIVATE ${A_DEPS} narravel_test_support GTest::gmock GTest::gtest_main narravel_warnings)
  target_compile_definitions(${target} PRIVATE NARRAVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "GALLIUM_DRIVER=llvmpipe;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1")
endfunction()

# narravel_add_bench(<target> SOURCES files... DEPS libs...)
function(narravel_add_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark_main narravel_warnings)
endfunction()

# Adds every immediate subdirectory that has a CMakeLists.txt, so areas appear as they are written.
macro(narravel_add_subdirectories)
  file(GLOB _children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt")
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
