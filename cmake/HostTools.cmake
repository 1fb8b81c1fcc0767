# Build tools that run on the build machine (the language-file writer, the PE checker, the
# resource section's aligner). The native build builds them directly; the cross builds build
# them with the host compiler as a separate project.
if(RZ_TARGET STREQUAL native)
  add_subdirectory(tools)
  set(RZ_MKLANG $<TARGET_FILE:mklang>)
  set(RZ_PECHECK $<TARGET_FILE:pecheck>)
  set(RZ_PEALIGN $<TARGET_FILE:pealign>)
  set(RZ_HOST_TOOLS_TARGET mklang)
else()
  include(ExternalProject)
  set(_host ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
    BINARY_DIR ${_host}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${_host}/mklang ${_host}/pecheck ${_host}/pealign)
  set(RZ_MKLANG ${_host}/mklang)
  set(RZ_PECHECK ${_host}/pecheck)
  set(RZ_PEALIGN ${_host}/pealign)
  set(RZ_HOST_TOOLS_TARGET host_tools)
endif()
