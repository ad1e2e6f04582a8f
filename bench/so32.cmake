# The sockets module's reading of the host's network tables, each request's share of a period.
if(TAV_BENCH)
  add_executable(so32_bench ${CMAKE_CURRENT_LIST_DIR}/so32/table_bench.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/alloc/counting_new.cpp)
  target_include_directories(so32_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(so32_bench PRIVATE so32stats benchmark::benchmark)
endif()
