# The X11 display's present of a chart's sample, on a private Xvfb.
if(TAV_BENCH)
  add_executable(display_bench ${CMAKE_CURRENT_LIST_DIR}/display/x11_present_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/alloc/counting_new.cpp)
  target_include_directories(display_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(display_bench PRIVATE os2display os2internal benchmark::benchmark)
endif()
