# os2shot FILE: the X root window of $DISPLAY as a PNG, for end-to-end tests.
add_executable(os2shot ${CMAKE_CURRENT_LIST_DIR}/os2shot/os2shot.cpp)
target_link_libraries(os2shot PRIVATE os2testing_pixels X11::X11)

tav_add_test(os2shot_tests SERIAL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/os2shot/tests/os2shot_test.cpp
  LIBS os2testing_pixels)
add_dependencies(os2shot_tests os2shot)
