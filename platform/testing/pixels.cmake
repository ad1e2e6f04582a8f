# Test hooks for pictures: PNG files of stores and desktops, pel reading.
add_library(os2testing_pixels ${CMAKE_CURRENT_LIST_DIR}/pixels/png.cpp)
target_link_libraries(os2testing_pixels PUBLIC os2internal os2display PRIVATE PNG::PNG)

tav_add_test(pixels_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixels/tests/png_test.cpp
  LIBS os2testing_pixels PNG::PNG)
