# The help pages (help/*.html) ship beside the program: copied into a "help"
# folder next to an executable, where FindHelpPage looks for them.
file(GLOB TOVEL_HELP_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/*.html)

# Copies the help pages into <folder>/help before <target> is built.
function(tovel_help_pages target folder)
  set(_out)
  foreach(_page ${TOVEL_HELP_PAGES})
    get_filename_component(_name ${_page} NAME)
    add_custom_command(OUTPUT ${folder}/help/${_name}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_page} ${folder}/help/${_name}
                       DEPENDS ${_page} VERBATIM)
    list(APPEND _out ${folder}/help/${_name})
  endforeach()
  add_custom_target(${target}_help DEPENDS ${_out})
  add_dependencies(${target} ${target}_help)
endfunction()
