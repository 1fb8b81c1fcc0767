# Cases of the code-page program (its table CodePageFolderCases), each in a Wine prefix of its
# own under the Chinese locale, whose ANSI code page is 936.
rz_table_case_names(cases ${CMAKE_CURRENT_SOURCE_DIR}/faults_codepage_e2e.cpp CodePageFolderCases)
foreach(case IN LISTS cases)
  rz_add_e2e_scenario(e2e_CodePageFolder_${case} faults_codepage_e2e LOCALE zh_CN.UTF-8
                      FILTER Cases/CodePageFolders.InstallIntoTheFolder/${case})
endforeach()
