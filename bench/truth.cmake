# The probe that bench/truth.sh runs: the monitor's feeders against a headless window.
if(TARGET tav_sources)
  get_target_property(truth_pm_type os2pm_core TYPE)
  if(NOT truth_pm_type STREQUAL "INTERFACE_LIBRARY")
    add_executable(truthprobe ${CMAKE_CURRENT_LIST_DIR}/truth/truthprobe.cpp)
    target_link_libraries(truthprobe PRIVATE tav_sources)
    target_include_directories(truthprobe PRIVATE ${PROJECT_SOURCE_DIR}/platform
                                                  ${PROJECT_SOURCE_DIR}/monitor/chart)
  endif()
endif()
