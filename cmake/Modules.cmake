# Shared compile settings for every target of the project.
add_library(sw_options INTERFACE)
target_compile_options(sw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                                            -Wno-missing-field-initializers
                                            # GCC 12 reports std::string internals falsely at -O2
                                            -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
if(SKYWRIGHT_WERROR)
  target_compile_options(sw_options INTERFACE -Werror)
endif()
if(SKYWRIGHT_SANITIZE)
  target_compile_options(sw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(sw_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(sw_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
                                                SW_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/resources")

# Our libraries register component types from static initialisers, so programs link every
# object of them (a plain static link would drop the unreferenced registrations).
set(SW_ALL_LIBRARIES sw_core sw_mesh sw_physics sw_render sw_input sw_ui sw_audio sw_net sw_game)
function(sw_whole_items out)
  set(items)
  foreach(lib ${ARGN})
    if(lib IN_LIST SW_ALL_LIBRARIES)
      list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      list(APPEND items ${lib})
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()
function(sw_link_whole target)
  sw_whole_items(items ${ARGN})
  target_link_libraries(${target} PRIVATE ${items})
endfunction()

# The common settings of our libraries: sources, include root, whole-linked dependencies.
function(sw_library name sources)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  sw_whole_items(deps ${ARGN})
  target_link_libraries(${name} PUBLIC sw_options ${deps})
  sw_use_pch(${name})
endfunction()

# Heavy headers almost every file includes, compiled once per target.
set(SW_PCH_HEADERS <string> <vector> <memory> <functional> <map> <optional> <nlohmann/json.hpp>
                   <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
option(SKYWRIGHT_PCH "Precompile the common heavy headers" ON)
function(sw_use_pch target)
  if(SKYWRIGHT_PCH)
    target_precompile_headers(${target} PRIVATE ${SW_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# sw_module(name dir DEPS ...): a static library of every .cpp under dir.
function(sw_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  sw_library(${name} "${sources}" ${ARG_DEPS})
endfunction()

# sw_game_library(name DIRS ... DEPS ...): one library over several subsystem folders of src/.
function(sw_game_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  sw_library(${name} "${sources}" ${ARG_DEPS})
endfunction()

# sw_test(name dir DEPS ...): one GoogleTest executable of every .cpp under tests/dir.
function(sw_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  sw_link_whole(${name} ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE sw_testsupport GTest::gtest_main GTest::gmock)
  sw_use_pch(${name} <gtest/gtest.h>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
