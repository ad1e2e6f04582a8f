# Headless tests of the about window, the settings dialog and a chart's help, with the
# monitor's own window table, resources and help library; and their end-to-end run.
foreach(_name about settings chart_help)
  tav_add_test(tav_${_name}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_name}_test.cpp
               LIBS tav_monitor os2help os2testing_dialogs os2testing_pm)
  target_include_directories(tav_${_name}_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/help/tests)
  add_dependencies(tav_${_name}_test tav_help_files)
endforeach()

# The real program on a virtual X server.
tav_add_e2e_test(tavrelon_settings_e2e ${CMAKE_CURRENT_LIST_DIR}/settings_e2e.sh TIMEOUT 120)
