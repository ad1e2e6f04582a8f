# Headless tests of the about window, the settings dialog and a chart's help, with the
# monitor's own window table, resources and help library; and their end-to-end run.
include_guard(GLOBAL)

set(_tav_windows_ready ${TAV_HELP_MANAGER_COMPLETE})
foreach(dep os2prf os2wps_winpos os2pm_dialogs)
  if(NOT TARGET ${dep})
    set(_tav_windows_ready OFF)
  endif()
endforeach()
if(DEFINED tav_monitor_complete AND NOT tav_monitor_complete)
  set(_tav_windows_ready OFF)
endif()

if(_tav_windows_ready)
  foreach(_name about settings chart_help)
    tav_add_test(tav_${_name}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_name}_test.cpp
                 LIBS tav_monitor os2help os2testing_dialogs)
    target_include_directories(tav_${_name}_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/help/tests)
    add_dependencies(tav_${_name}_test tav_help_files)
  endforeach()

  # The real program on a virtual X server.
  tav_add_e2e_test(tavrelon_settings_e2e ${CMAKE_CURRENT_LIST_DIR}/settings_e2e.sh TIMEOUT 120)
endif()
