# Compiler settings of the three builds, and where GoogleTest comes from.
set(RZ_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)

add_compile_options(-Wall -Wextra)

# Reproducible builds: the same sources give the same bytes in any folder, at any time. No
# folder of the build in the objects (__FILE__, debug information): the build folder, the
# more specific one (often inside the sources), is mapped last, which GCC lets win.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(RZ_TARGET win64)
    set(RZ_PE_MACHINE x86-64)  # as tools/pecheck names it
  else()
    set(RZ_TARGET win32)
    set(RZ_PE_MACHINE i386)
  endif()
  # Nothing but system DLLs beside our programs: not even libwinpthread-1.dll.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -static")
  # No link time in the PE header or in a DLL's export directory (tools/pecheck --compare).
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--no-insert-timestamp")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-insert-timestamp")
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  # Small code: the programs spend their time in system calls. One section per function
  # and datum, so that links with --gc-sections drop what nothing uses.
  add_compile_options($<$<CONFIG:Release>:-Os> -ffunction-sections -fdata-sections)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/OwnStringCode.h>")
  if(RZ_TARGET STREQUAL win32)
    # Undecorated stdcall exports (DllRegisterServer and friends) from .def files.
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--enable-stdcall-fixup")
  endif()
else()
  set(RZ_TARGET native)
endif()

# Both Windows builds run their tests under Wine (see cmake/WineTest.cmake): the x86_64
# build natively, the i686 build through 32-bit Wine under qemu-i386.
set(RZ_RUNS_UNDER_WINE OFF)
if(WIN32)
  set(RZ_RUNS_UNDER_WINE ON)
  include(${CMAKE_CURRENT_LIST_DIR}/WineTest.cmake)
endif()
