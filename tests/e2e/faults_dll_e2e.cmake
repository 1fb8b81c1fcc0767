# The planted library and the undefended program that shows Wine would load it, both
# beside the scenario program.
add_library(planted_library SHARED fixtures/planted_library.cpp)
set_target_properties(planted_library PROPERTIES PREFIX "")
add_executable(plain_loader fixtures/plain_loader.cpp)
target_link_options(plain_loader PRIVATE -municode)
add_dependencies(faults_dll_e2e planted_library plain_loader)
