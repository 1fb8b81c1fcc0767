# Cases of the folder fault program, each in a Wine prefix of its own. Two program-folder
# cases need a folder that even root cannot write into: the fixtures make it immutable,
# with one file in it, before those cases and release it afterwards.
set(faults_locked_folder ${CMAKE_CURRENT_BINARY_DIR}/faults_locked_folder)

# The cases come from the program's tables, ProgramFolderCases and ShellFolderCases.
set(source ${CMAKE_CURRENT_SOURCE_DIR}/faults_folders_e2e.cpp)
rz_table_case_names(program_folder_cases ${source} ProgramFolderCases)
foreach(case IN LISTS program_folder_cases)
  rz_add_e2e_scenario(e2e_ProgramFolder_${case} faults_folders_e2e
                      FILTER Cases/ProgramFolderFaults.KeepsWhatIsThere/${case}
                      ENV RZ_LOCKED_FOLDER=${faults_locked_folder})
endforeach()

rz_table_case_names(shell_folder_cases ${source} ShellFolderCases)
foreach(case IN LISTS shell_folder_cases)
  rz_add_e2e_scenario(e2e_ShellFolder_${case} faults_folders_e2e
                      FILTER Cases/ShellFolderFaults.InstallsWithoutThatLink/${case}
                      ENV RZ_LOCKED_FOLDER=${faults_locked_folder})
endforeach()

if(RZ_RUNS_UNDER_WINE)
  # The setup refuses a program folder below one that everyone may change (/tmp): the case of
  # a locked folder that passes the folder page needs a build folder whose parents are protected.
  add_test(NAME e2e_faults_lock_folder
           COMMAND sh -c "p=$(dirname \"$1\"); while [ \"$p\" != / ]; do
                            if [ -n \"$(find \"$p\" -maxdepth 0 -perm -0002)\" ]; then
                              echo \"$p may be changed by everyone: the setup refuses program folders below it; build elsewhere\"; exit 1
                            fi; p=$(dirname \"$p\"); done
                          chattr -i \"$1\" 2>/dev/null; rm -rf \"$1\" && mkdir \"$1\" &&
                          echo 'kept by the locked folder' >\"$1/keep.txt\" && chattr +i \"$1\""
                   lock ${faults_locked_folder})
  add_test(NAME e2e_faults_unlock_folder
           COMMAND sh -c "chattr -i \"$1\" && rm -rf \"$1\"" unlock ${faults_locked_folder})
  set_tests_properties(e2e_faults_lock_folder PROPERTIES FIXTURES_SETUP faults_locked_folder)
  set_tests_properties(e2e_faults_unlock_folder PROPERTIES FIXTURES_CLEANUP faults_locked_folder)
  foreach(case IN LISTS program_folder_cases)
    set_tests_properties(e2e_ProgramFolder_${case} PROPERTIES FIXTURES_REQUIRED faults_locked_folder)
  endforeach()
  set_tests_properties(e2e_ShellFolder_ProgramGroupCannotBeMade PROPERTIES FIXTURES_REQUIRED faults_locked_folder)
endif()
