# velqor_module(NAME [DEPS targets...] [LIBS targets...])
#   Builds every .cpp under the calling folder into a static library NAME.
#   Headers are included from src/ ("engine/core/Runtime.h"). Where a platform needs its own
#   code, it lives in the module's desktop/ or web/ folder (the browser build takes web/,
#   every other build desktop/).
#   DEPS are linked PUBLIC: our own modules (and a library our public headers include).
#   LIBS are linked PRIVATE: third-party libraries used inside the module, whose headers stay
#   out of reach of everything built on it. Headers only the module's own files include go
#   in its detail/ folder.
function(velqor_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  velqor_platform_sources(sources)
  if(NOT sources) # headers only (or not written yet)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_LIBS})
  velqor_warnings(${name})
endfunction()

# Keeps the sources of this build's platform: drops web/ folders on the desktop and desktop/
# folders in the browser.
function(velqor_platform_sources list_var)
  if(EMSCRIPTEN)
    list(FILTER ${list_var} EXCLUDE REGEX "/desktop/")
  else()
    list(FILTER ${list_var} EXCLUDE REGEX "/web/")
  endif()
  set(${list_var} ${${list_var}} PARENT_SCOPE)
endfunction()

# velqor_test(NAME LIBS targets...)
#   One test binary per folder of tests/, from every .cpp in it, registered with ctest.
function(velqor_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velqor_testsupport GTest::gtest GTest::gmock)
  velqor_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELQOR_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

function(velqor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  if(EMSCRIPTEN)
    # The browser's clang 14 takes coroutines from std::experimental (cmake/web/include).
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false -Wrestrict positives inside std::string
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# velqor_bench(NAME LIBS targets...)
#   One Google Benchmark program per folder of bench/, from every .cpp in it.
function(velqor_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  velqor_warnings(${name})
endfunction()

# velqor_game_subsystem(NAME [USES subsystems...] [DEPS targets...])
#   The library game_NAME from every .cpp under src/game/NAME/; a folder that is empty or not
#   there yet is fine, and a file added to it joins at the next build. Files of the subsystem
#   may include their own folder, the subsystems named in USES and everything below the game;
#   the test layout.game_includes checks that.
function(velqor_game_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;DEPS;LIBS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  velqor_platform_sources(sources)
  set(uses)
  foreach(other IN LISTS ARG_USES)
    list(APPEND uses game_${other})
  endforeach()
  if(NOT sources)
    add_library(game_${name} INTERFACE)
    target_include_directories(game_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} INTERFACE ${uses} ${ARG_DEPS})
  else()
    add_library(game_${name} STATIC ${sources})
    target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} PUBLIC ${uses} ${ARG_DEPS} PRIVATE ${ARG_LIBS})
    velqor_warnings(game_${name})
  endif()
  string(REPLACE ";" "," uses_text "${ARG_USES}")
  set_property(GLOBAL APPEND PROPERTY VELQOR_GAME_SUBSYSTEMS "${name}:${uses_text}")
endfunction()
