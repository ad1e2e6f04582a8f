# The control program's benchmarks: the translation of a name asked for every period.
if(TAV_BENCH)
  add_executable(dos_bench ${CMAKE_CURRENT_LIST_DIR}/dos/name_bench.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/alloc/counting_new.cpp)
  target_include_directories(dos_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(dos_bench PRIVATE os2dos benchmark::benchmark)
endif()
