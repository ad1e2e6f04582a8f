# The read-outs' formatters.
if(TAV_BENCH)
  add_executable(format_bench ${CMAKE_CURRENT_LIST_DIR}/format/format_bench.cpp)
  target_link_libraries(format_bench PRIVATE tav_chart_model benchmark::benchmark)
endif()
