# Help libraries and the book, compiled from resources/help/ by helpc into the distribution set;
# the monitor's library also beside the programs, so that a monitor run from the build finds it.
set(TAV_HELP_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/help)

function(tav_compile_help source output)
  add_custom_command(OUTPUT ${output}
    COMMAND helpc ${TAV_HELP_SOURCE_DIR}/${source} ${output}
    DEPENDS helpc ${TAV_HELP_SOURCE_DIR}/${source}
    COMMENT "Compiling help ${source}"
    VERBATIM)
endfunction()

tav_compile_help(tavrelon.help ${TAV_DIST_DIR}/tavrelon.hlp)
tav_compile_help(tavinst.help ${TAV_DIST_DIR}/tavinst.hlp)
tav_compile_help(tavrelon-book.help ${TAV_DIST_DIR}/tavrelon.inf)
add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavrelon.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${TAV_DIST_DIR}/tavrelon.hlp
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavrelon.hlp
  DEPENDS ${TAV_DIST_DIR}/tavrelon.hlp
  VERBATIM)
add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavinst.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${TAV_DIST_DIR}/tavinst.hlp
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavinst.hlp
  DEPENDS ${TAV_DIST_DIR}/tavinst.hlp
  VERBATIM)

add_custom_target(tav_help_files ALL DEPENDS
  ${TAV_DIST_DIR}/tavrelon.hlp ${TAV_DIST_DIR}/tavinst.hlp ${TAV_DIST_DIR}/tavrelon.inf
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavrelon.hlp ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavinst.hlp)

tav_add_test(help_content_test SOURCES ${TAV_HELP_SOURCE_DIR}/tests/content_test.cpp
             LIBS os2help_format)
add_dependencies(help_content_test tav_help_files)
