include_guard(GLOBAL)
# rz_add_unit_tests(NAME sources... LIBS libs...)
# A GoogleTest program of platform-independent tests: run natively in the native build
# and under Wine in both Windows builds.
function(rz_add_unit_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main)
  if(RZ_TARGET STREQUAL native)
    add_test(NAME ${name} COMMAND ${name})
  elseif(RZ_RUNS_UNDER_WINE)
    rz_add_wine_test(${name} COMMAND $<TARGET_FILE:${name}>)
  endif()
endfunction()

# rz_add_wine_gtest(NAME sources... LIBS libs... [RC files...] [TIMEOUT s] [LOCALE l] [ENV N=V...] [NO_TEST])
# A GoogleTest program of Windows tests, run under Wine in both Windows builds (NO_TEST: the
# caller registers its runs).
function(rz_add_wine_gtest name)
  cmake_parse_arguments(T "X11;NO_TEST" "TIMEOUT;LOCALE" "LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main)
  if(RZ_RUNS_UNDER_WINE AND NOT T_NO_TEST)
    # Options left out arrive without a value and take rz_add_wine_test's defaults.
    set(x11)
    if(T_X11)
      set(x11 X11)
    endif()
    rz_add_wine_test(${name} ${x11} TIMEOUT ${T_TIMEOUT} LOCALE ${T_LOCALE} ENV ${T_ENV}
                     COMMAND $<TARGET_FILE:${name}>)
  endif()
endfunction()

# rz_add_locked_folder(FIXTURE path)
# A folder that not even root can write to, for the tests that name FIXTURE in their
# FIXTURES_REQUIRED: made immutable (chattr +i) before them and released afterwards. Their
# programs find its Linux path in RZ_LOCKED_FOLDER (Z: and the path, under Wine).
function(rz_add_locked_folder fixture path)
  if(NOT RZ_RUNS_UNDER_WINE)
    return()
  endif()
  add_test(NAME ${fixture}_lock
           COMMAND sh -c "chattr -i \"$1\" 2>/dev/null; rm -rf \"$1\" && mkdir \"$1\" && chattr +i \"$1\""
                   lock ${path})
  add_test(NAME ${fixture}_unlock COMMAND sh -c "chattr -i \"$1\" && rmdir \"$1\"" unlock ${path})
  set_tests_properties(${fixture}_lock PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}_unlock PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()
