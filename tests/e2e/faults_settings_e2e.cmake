# The U3_ENV_LANGUAGE cases: one run per row of LanguageCases, each in a prefix of its own,
# under the locale of the row's system language.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/faults_settings_e2e.cpp language_rows
     REGEX "^ *\\{\"[A-Za-z0-9]+\", .*, (English|Chinese)System, ")
# Every row of the table is one of them: a row the pattern above missed would not run.
rz_table_case_names(language_cases ${CMAKE_CURRENT_SOURCE_DIR}/faults_settings_e2e.cpp LanguageCases)
list(LENGTH language_rows row_count)
list(LENGTH language_cases case_count)
if(NOT row_count EQUAL case_count)
  message(FATAL_ERROR "LanguageCases has ${case_count} rows, of which ${row_count} name their system")
endif()
foreach(row IN LISTS language_rows)
  string(REGEX REPLACE "^ *\\{\"([A-Za-z0-9]+)\", .*, (English|Chinese)System, .*" "\\1;\\2" language_case "${row}")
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
