# The stand-in for the user's shell, beside the scenario program.
add_executable(fake_shell WIN32 fixtures/fake_shell.cpp)
add_dependencies(rights_e2e fake_shell)

# A folder of links made on the Linux side (Wine cannot make them): a file that is a link to
# another, and a folder that is a link to another.
if(RZ_RUNS_UNDER_WINE)
  set(log_links ${CMAKE_CURRENT_BINARY_DIR}/log_links)
  add_test(NAME e2e_make_log_links
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/real\" && echo kept >\"$1/real/target.txt\" &&
                          ln -s \"$1/real/target.txt\" \"$1/file-link.log\" && ln -s \"$1/real\" \"$1/folder-link\""
                   links ${log_links})
  set_tests_properties(e2e_make_log_links PROPERTIES FIXTURES_SETUP log_links)
  set_tests_properties(e2e_ALogIsAFileOfItsOwnAndNeverReachedThroughALink PROPERTIES
                       FIXTURES_REQUIRED log_links ENVIRONMENT RZ_LINKS=${log_links})
endif()

# Program folders on drives that are not local fixed disks: the drives of the run, of the types
# Wine's mount manager takes from the registry, each a Linux folder of its own.
rz_table_case_names(not_local_cases ${CMAKE_CURRENT_SOURCE_DIR}/rights_e2e.cpp NotLocalCases)
foreach(case IN LISTS not_local_cases)
  set(drives ${CMAKE_CURRENT_BINARY_DIR}/not_local_${case})
  file(MAKE_DIRECTORY ${drives}/network ${drives}/removable ${drives}/optical)
  rz_add_e2e_scenario(e2e_NotLocal_${case} rights_e2e FILTER Cases/NotLocal.AProgramFolderNotOnALocalFixedDiskIsRefused/${case}
                      DRIVE d=${drives}/network,network e=${drives}/removable,floppy f=${drives}/optical,cdrom)
endforeach()

# The user's and all users' link folders reached through links made on the Linux side:
# programs-link and desktop-link lead to programs and desktop; in common, the program group is a
# link to group; common-desktop-link leads to common-desktop.
if(RZ_RUNS_UNDER_WINE)
  set(folder_links ${CMAKE_CURRENT_BINARY_DIR}/folder_links)
  add_test(NAME e2e_make_folder_links
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/programs\" \"$1/desktop\" \"$1/common\" \"$1/group\" \"$1/common-desktop\" &&
                          ln -s \"$1/programs\" \"$1/programs-link\" && ln -s \"$1/desktop\" \"$1/desktop-link\" &&
                          ln -s \"$1/common-desktop\" \"$1/common-desktop-link\" &&
                          ln -s \"$1/group\" \"$1/common/Quorvel Palvo Recorder\""
                   links ${folder_links})
  set_tests_properties(e2e_make_folder_links PROPERTIES FIXTURES_SETUP folder_links)
  foreach(scenario e2e_TheUsersOwnFoldersReachedThroughALinkGetTheirLinks e2e_AllUsersLinksNeverGoThroughALink)
    set_tests_properties(${scenario} PROPERTIES FIXTURES_REQUIRED folder_links RESOURCE_LOCK folder_links
                                                ENVIRONMENT RZ_FOLDER_LINKS=${folder_links})
  endforeach()
endif()
