# Third-party libraries of the browser build. The C and C++ libraries were built from Debian's
# source packages with Emscripten into one prefix (scripts/build-web-deps.sh); header-only
# libraries come from the machine's -dev packages, each folder linked into one staging
# folder so that the rest of /usr/include (the desktop's C library) stays out of reach.
# Every target keeps the name the desktop build gives it, so module files list the same.
set(VELQOR_WEB_DEPS_PREFIX "" CACHE PATH "Prefix of the dependencies built for the web")
if(NOT VELQOR_WEB_DEPS_PREFIX OR NOT EXISTS "${VELQOR_WEB_DEPS_PREFIX}/lib")
  message(FATAL_ERROR "VELQOR_WEB_DEPS_PREFIX must name the prefix of scripts/build-web-deps.sh")
endif()
set(web_prefix "${VELQOR_WEB_DEPS_PREFIX}")

set(web_host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${web_host_include}")
foreach(folder glm toml++ CLI spdlog fmt)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing (scripts/setup-deps.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${web_host_include}/${folder}" SYMBOLIC)
endforeach()

function(velqor_web_library target)
  cmake_parse_arguments(ARG "" "" "NAMES;INCLUDES;DEFINES;LINK_OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  foreach(name IN LISTS ARG_NAMES)
    # A plain path, not a cached find: the prefix changes with the libraries' versions.
    set(archive "${web_prefix}/lib/lib${name}.a")
    if(NOT EXISTS "${archive}")
      message(FATAL_ERROR "lib${name}.a is not in ${web_prefix}/lib")
    endif()
    target_link_libraries(${target} INTERFACE "${archive}")
  endforeach()
  if(ARG_INCLUDES)
    target_include_directories(${target} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  target_compile_definitions(${target} INTERFACE ${ARG_DEFINES})
  target_link_options(${target} INTERFACE ${ARG_LINK_OPTIONS})
endfunction()

# The standard headers the browser build's C++ library lacks (<coroutine>).
add_compile_options("SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/include")

velqor_web_library(SDL2::SDL2 NAMES SDL2
  INCLUDES "${web_prefix}/include" "${web_prefix}/include/SDL2")
velqor_web_library(SQLite::SQLite3 NAMES sqlite3 INCLUDES "${web_prefix}/include")
velqor_web_library(ZLIB::ZLIB NAMES z INCLUDES "${web_prefix}/include")
velqor_web_library(pugixml::pugixml NAMES pugixml INCLUDES "${web_prefix}/include")
velqor_web_library(box2d::box2d NAMES box2d INCLUDES "${web_prefix}/include")
velqor_web_library(PkgConfig::SPNG NAMES spng INCLUDES "${web_prefix}/include")
velqor_web_library(PkgConfig::BULLET NAMES BulletDynamics BulletCollision LinearMath
  INCLUDES "${web_prefix}/include/bullet")
# WebGL 2 is GL ES 3.0; the browser has no EGL, which only the desktop's headless device uses.
velqor_web_library(PkgConfig::GLES LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# Downloads go through the page's fetch() (engine/net/web), which needs no library.
velqor_web_library(CURL::libcurl)
velqor_web_library(Threads::Threads)
velqor_web_library(spdlog::spdlog INCLUDES "${web_host_include}"
  DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY SPDLOG_NO_THREAD_ID SPDLOG_NO_TLS)
velqor_web_library(tomlplusplus::tomlplusplus INCLUDES "${web_host_include}")
velqor_web_library(PkgConfig::STB INCLUDES /usr/include/stb)
velqor_web_library(PkgConfig::GLM INCLUDES "${web_host_include}")
velqor_web_library(PkgConfig::CLI11 INCLUDES "${web_host_include}")
