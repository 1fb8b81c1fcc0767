# The U3_ENV_LANGUAGE cases: one run per row of kLanguageCases, each in a prefix of its own,
# under the locale of the row's system language.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/faults_settings_e2e.cpp language_rows
     REGEX "^ *\\{\"[A-Za-z0-9]+\", .*, k(English|Chinese)System, ")
foreach(row IN LISTS language_rows)
  string(REGEX REPLACE "^ *\\{\"([A-Za-z0-9]+)\", .*, k(English|Chinese)System, .*" "\\1;\\2" language_case "${row}")
  list(GET language_case 0 case_name)
  list(GET language_case 1 case_system)
  if(case_system STREQUAL "Chinese")
    set(case_locale zh_CN.UTF-8)
  else()
    set(case_locale en_US.UTF-8)
  endif()
  rz_add_e2e_scenario(e2e_LanguageVariable_${case_name} faults_settings_e2e LOCALE ${case_locale}
                      FILTER Values/LanguageVariable.*/${case_name})
endforeach()
