# A chart's sample from the feeder's post to the presented pixels, on the headless display.
if(TAV_BENCH)
  add_executable(monitor_bench ${CMAKE_CURRENT_LIST_DIR}/monitor/chart_sample_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/alloc/counting_new.cpp)
  target_include_directories(monitor_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(monitor_bench PRIVATE tav_monitor os2internal benchmark::benchmark)
endif()
