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
