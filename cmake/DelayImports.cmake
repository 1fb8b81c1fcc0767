include_guard(GLOBAL)
# rz_delay_system_imports(target dll...)
# Links `target` against the named system DLLs (user32 for user32.dll, ...) through
# delay-import libraries: each DLL is loaded on its first call, after the program has
# narrowed where libraries are looked for, instead of by the loader before any code runs.
# The libraries take the import libraries' names in a folder searched first, so every
# -l<name> of the link, the compiler's own included, picks them up.
function(rz_delay_system_imports target)
  set(folder ${CMAKE_BINARY_DIR}/delay-imports)
  set(outputs)
  foreach(name IN LISTS ARGN)
    set(output ${folder}/lib${name}.a)
    # One rule per library, however many programs use it.
    if(NOT TARGET rz_delay_import_${name})
      add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_SOURCE_DIR}/tools/delay-import-lib.sh ${TOOLCHAIN_PREFIX}
                /usr/${TOOLCHAIN_PREFIX}/lib/lib${name}.a ${name}.dll ${output}
        DEPENDS ${CMAKE_SOURCE_DIR}/tools/delay-import-lib.sh
        COMMENT "Delay-import library for ${name}.dll")
      add_custom_target(rz_delay_import_${name} DEPENDS ${output})
    endif()
    add_dependencies(${target} rz_delay_import_${name})
    list(APPEND outputs ${output})
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE ${folder})
  # For the checks of the built program (tools/pecheck --delay-import).
  set_property(TARGET ${target} APPEND PROPERTY RZ_DELAY_IMPORTS ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${outputs})
endfunction()
