# Wine test harness: a template prefix made once per build, copied for every test run
# by tools/wine/wine-run.sh (own HOME, fixed locale, time limit, server stopped after).
set(RZ_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(RZ_WINE_TEMPLATE ${RZ_WINE_DIR}/template)
set(RZ_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine/wine-run.sh)

# The tests run in 64-bit Windows, where most machines run the shipped 32-bit program; the
# i686 build also has a 32-bit Windows (tests marked WINDOWS32).
set(RZ_WINE_TEMPLATE_WIN32 ${RZ_WINE_DIR}/template-win32)
set(templates ${RZ_WINE_TEMPLATE}/.ready)
add_custom_command(
  OUTPUT ${RZ_WINE_TEMPLATE}/.ready
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RZ_WINE_TEMPLATE}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/wine/make-template.sh ${RZ_WINE_TEMPLATE} win64
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/wine/make-template.sh
  COMMENT "Making the Wine template prefix")
if(RZ_TARGET STREQUAL win32)
  add_custom_command(
    OUTPUT ${RZ_WINE_TEMPLATE_WIN32}/.ready
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${RZ_WINE_TEMPLATE_WIN32}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/wine/make-template.sh ${RZ_WINE_TEMPLATE_WIN32} win32
    # One after the other: made side by side, a reg add of one of them once failed (docs/wine.md).
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/wine/make-template.sh ${RZ_WINE_TEMPLATE}/.ready
    COMMENT "Making the 32-bit Windows template prefix")
  list(APPEND templates ${RZ_WINE_TEMPLATE_WIN32}/.ready)
endif()
add_custom_target(wine_template ALL DEPENDS ${templates})

# rz_add_wine_test(NAME COMMAND exe [args...] [TIMEOUT s] [LOCALE l] [X11 | NO_DISPLAY] [WINDOWS32]
#                  [DPI dots-per-inch] [ENV N=V...] [DRIVE letter=linux-folder...])
function(rz_add_wine_test name)
  cmake_parse_arguments(T "X11;NO_DISPLAY;WINDOWS32" "TIMEOUT;LOCALE;DPI" "COMMAND;ENV;DRIVE" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LOCALE)
    set(T_LOCALE en_US.UTF-8)
  endif()
  set(template ${RZ_WINE_TEMPLATE})
  if(T_WINDOWS32)
    if(NOT RZ_TARGET STREQUAL win32)
      return()
    endif()
    set(template ${RZ_WINE_TEMPLATE_WIN32})
  endif()
  set(opts --template ${template} --work ${RZ_WINE_DIR}/runs --name ${name}
           --timeout ${T_TIMEOUT} --locale ${T_LOCALE})
  if(T_X11)
    list(APPEND opts --x11)
  endif()
  if(T_NO_DISPLAY)
    list(APPEND opts --no-display)
  endif()
  if(T_DPI)
    list(APPEND opts --dpi ${T_DPI})
  endif()
  foreach(e IN LISTS T_ENV)
    list(APPEND opts --env ${e})
  endforeach()
  foreach(d IN LISTS T_DRIVE)
    list(APPEND opts --drive ${d})
  endforeach()
  add_test(NAME ${name} COMMAND ${RZ_WINE_RUN} ${opts} -- ${T_COMMAND})
  math(EXPR limit "${T_TIMEOUT} + 60")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS wine)
endfunction()
