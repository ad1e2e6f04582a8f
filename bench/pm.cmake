# Window-manager benchmarks on the headless display: a chart's one-pixel scroll with its new
# bar, and a full repaint of 120 bars.
if(TAV_BENCH)
  add_executable(pm_bench ${CMAKE_CURRENT_LIST_DIR}/pm/chart_paint_bench.cpp)
  target_link_libraries(pm_bench PRIVATE os2pm_core os2internal benchmark::benchmark)
endif()
