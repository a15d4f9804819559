# Build options shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Both programs land side by side: the tray host starts the note program from its own folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

add_compile_options(-Wall -Wextra)
if(PINDRA_WERROR)
  add_compile_options(-Werror)
endif()

# Rebuilds in fresh clones and work trees reuse what was compiled before.
find_program(PINDRA_CCACHE ccache)
if(PINDRA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${PINDRA_CCACHE}")
endif()

# PINDRA_SANITIZE: OFF; ON (or "address") for AddressSanitizer with LeakSanitizer and UBSan;
# "thread" for ThreadSanitizer, which cannot be combined with the others.
string(TOLOWER "${PINDRA_SANITIZE}" pindra_sanitize)
if(pindra_sanitize STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(pindra_sanitize MATCHES "^(address|on|1|yes|true)$")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(PINDRA_SANITIZE)
  message(FATAL_ERROR "PINDRA_SANITIZE=${PINDRA_SANITIZE}: use OFF, ON, address or thread")
endif()

# PINDRA_FUZZ: the fuzz targets need clang, coverage feedback from all code they reach, and the
# address and undefined-behaviour sanitizers to turn silent faults into findings.
if(PINDRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PINDRA_FUZZ needs clang (CXX=clang++); scripts/fuzz.sh sets it up")
  endif()
  if(NOT pindra_sanitize MATCHES "^(address|on|1|yes|true)$")
    message(FATAL_ERROR "PINDRA_FUZZ needs PINDRA_SANITIZE=address")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# pindra_add_library(name SOURCES file... [LIBS lib...])
# Builds a static library from the listed sources of the calling folder; the project root is on
# its include path, so headers are named from there ("common/settings/IniFile.h").
function(pindra_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
