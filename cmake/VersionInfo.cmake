# pindra_embed_version(target DESCRIPTION text ORIGINAL_NAME name)
# Writes the program's version strings into an ELF section of its own ("pindra_version"),
# so that the version getters can read them back from the executable file.
function(pindra_embed_version target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;ORIGINAL_NAME" "" ${ARGN})
  set(PINDRA_VI_COMPANY "Velmoth")
  set(PINDRA_VI_DESCRIPTION "${ARG_DESCRIPTION}")
  set(PINDRA_VI_ORIGINAL_NAME "${ARG_ORIGINAL_NAME}")
  set(PINDRA_VI_FILE_VERSION "${PROJECT_VERSION}")
  set(PINDRA_VI_PRODUCT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_versioninfo.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/versioninfo.cpp.in" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
