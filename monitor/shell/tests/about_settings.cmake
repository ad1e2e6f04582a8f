# Headless tests of the about window, the settings dialog and a chart's help, with the
# monitor's own window table, resources and help library.
if(TAV_HELP_MANAGER_COMPLETE AND tav_monitor_complete)
  foreach(_name about settings chart_help)
    tav_add_test(tav_${_name}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_name}_test.cpp
                 LIBS tav_monitor os2help)
    target_include_directories(tav_${_name}_test PRIVATE ${CMAKE_SOURCE_DIR}/platform
                               ${CMAKE_SOURCE_DIR}/platform/help/tests)
    add_dependencies(tav_${_name}_test tav_help_files)
  endforeach()
endif()

# End to end: the real program on a virtual X server.
if(TARGET tavrelon AND tav_monitor_complete)
  add_test(NAME tavrelon_settings_e2e COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/settings_e2e.sh)
  set_tests_properties(tavrelon_settings_e2e PROPERTIES TIMEOUT 120
    ENVIRONMENT "TAV_BUILD_DIR=${CMAKE_BINARY_DIR};TAV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endif()
