# Shared compile settings for every target of the project.
add_library(sw_options INTERFACE)
target_compile_options(sw_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                            -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(sw_options INTERFACE -Wshadow-uncaptured-local)
else()
  target_compile_options(sw_options INTERFACE -Wshadow=local
                                              # GCC 12 reports std::string internals falsely at -O2
                                              -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
# Programs link with lld where it is installed (scripts/install-deps installs it): it links a test
# program with the whole game in a fifth of the processor time GNU ld takes.
find_program(SW_LLD ld.lld)
option(SKYWRIGHT_LLD "Link with lld (when found)" ON)
if(SKYWRIGHT_LLD AND SW_LLD)
  target_link_options(sw_options INTERFACE -fuse-ld=lld)
endif()
if(SKYWRIGHT_WERROR)
  target_compile_options(sw_options INTERFACE -Werror)
endif()
if(SKYWRIGHT_SANITIZE)
  target_compile_options(sw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(sw_options INTERFACE -fsanitize=address,undefined)
  # The "asan" test preset preloads Mesa's software GL driver: unloaded at exit, it leaves blocks
  # LeakSanitizer reports as leaks of an "<unknown module>"; kept loaded, they stay reachable.
endif()
# The libFuzzer harnesses (fuzz/) are built in the sanitizer build, over the same libraries the
# tests run: the libraries' objects carry the coverage the fuzzer steers by (harmless to the
# tests; sw_layer adds it).
if(SKYWRIGHT_FUZZ AND (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT SKYWRIGHT_SANITIZE))
  message(FATAL_ERROR "SKYWRIGHT_FUZZ needs clang and SKYWRIGHT_SANITIZE (the \"asan\" preset sets both)")
endif()
set(SW_FUZZ_COVERAGE $<$<BOOL:${SKYWRIGHT_FUZZ}>:-fsanitize=fuzzer-no-link>)
target_compile_definitions(sw_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
                                                SW_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/resources")

# Our libraries register component types from static initialisers, so programs link every
# object of them (a plain static link would drop the unreferenced registrations).
set(SW_ALL_LIBRARIES)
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

# sw_layer(name DIRS folder... [EXCLUDE file...] DEPS ...): one static library of every .cpp under
# the given folders of src/ but the EXCLUDE ones (full paths; a folder that does not exist yet
# gives an empty library).
#
# Its include root holds links to its own folders only, and it sees the folders of what it links
# through their include roots. So a file includes "plane/PartId.h" only where the plane layer is
# below it, and an include that runs upward stops the build with "No such file or directory".
function(sw_layer name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources)
  foreach(d ${ARG_DIRS})
    get_filename_component(parent ${root}/${d} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${d} ${root}/${d} SYMBOLIC)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  if(ARG_EXCLUDE AND sources)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  sw_whole_items(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC sw_options ${deps})
  sw_use_pch(${name})
  foreach(d ${ARG_DIRS})
    set_property(GLOBAL PROPERTY SW_LAYER_OF_${d} ${name})
  endforeach()
  set_property(GLOBAL PROPERTY SW_LAYER_DEPS_${name} ${ARG_DEPS})
  set(SW_ALL_LIBRARIES ${SW_ALL_LIBRARIES} ${name} PARENT_SCOPE)
endfunction()

# sw_system_pair(real stand_in ON library REAL file... STAND_IN file...): two static libraries over
# `library` for a system some programs do without: `real` with the files that use it, `stand_in`
# with files of the same functions that act as a machine without it would. A program links one.
function(sw_system_pair real stand_in)
  cmake_parse_arguments(ARG "" "ON" "REAL;STAND_IN" ${ARGN})
  add_library(${real} STATIC ${ARG_REAL})
  add_library(${stand_in} STATIC ${ARG_STAND_IN})
  sw_whole_items(deps ${ARG_ON})
  foreach(lib ${real} ${stand_in})
    target_link_libraries(${lib} PUBLIC sw_options ${deps})
    sw_use_pch(${lib})
  endforeach()
  set(SW_ALL_LIBRARIES ${SW_ALL_LIBRARIES} ${real} ${stand_in} PARENT_SCOPE)
endfunction()

# The test programs' own code is compiled at -O0 in every build: the game code they test keeps its
# optimisation, and a test file compiles in about three quarters of the time it takes at -O1 (a
# third of it at -O2); the tests' own code is too thin for its speed to show in their run time.
set(SW_TEST_OPTIMIZE -O0)

# sw_layers_below(layer out): every layer the given one links, directly or through others.
function(sw_layers_below layer out)
  set(below)
  get_property(deps GLOBAL PROPERTY SW_LAYER_DEPS_${layer})
  foreach(dep ${deps})
    if(dep IN_LIST SW_ALL_LIBRARIES)
      sw_layers_below(${dep} deeper)
      list(APPEND below ${dep} ${deeper})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# Heavy headers almost every file includes, compiled once for all libraries and once more (with
# GoogleTest) for all test programs: every target reuses one of the two.
set(SW_PCH_HEADERS <string> <vector> <memory> <functional> <map> <optional> <nlohmann/json.hpp>
                   <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
option(SKYWRIGHT_PCH "Precompile the common heavy headers" ON)
if(SKYWRIGHT_PCH)
  foreach(pch sw_pch sw_test_pch)
    add_library(${pch} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${pch} PRIVATE sw_options nlohmann_json::nlohmann_json glm::glm)
  endforeach()
  target_precompile_headers(sw_pch PRIVATE ${SW_PCH_HEADERS})
  target_compile_options(sw_pch PRIVATE ${SW_FUZZ_COVERAGE})
  target_link_libraries(sw_test_pch PRIVATE GTest::gtest)
  target_compile_options(sw_test_pch PRIVATE ${SW_TEST_OPTIMIZE})
  target_precompile_headers(sw_test_pch PRIVATE ${SW_PCH_HEADERS} <gtest/gtest.h>)
endif()
# sw_use_pch(target [TEST]): the target reuses the shared precompiled headers. A game library
# (not TEST) also carries the fuzzer's coverage in the sanitizer build, as the headers it reuses do.
function(sw_use_pch target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT ARG_TEST)
    target_compile_options(${target} PRIVATE ${SW_FUZZ_COVERAGE})
  endif()
  if(SKYWRIGHT_PCH)
    if(ARG_TEST)
      target_precompile_headers(${target} REUSE_FROM sw_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM sw_pch)
    endif()
  endif()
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
  target_compile_options(${name} PRIVATE ${SW_TEST_OPTIMIZE})
  sw_use_pch(${name} TEST)
  # Each test on its own process, and the program run whole as one process (label "whole"), so no
  # test leans on running alone or on the tests before it.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null"
                                          LABELS whole TIMEOUT 3600)
endfunction()
