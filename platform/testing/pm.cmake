# os2testing_pm: the window manager under a test's control: the headless display, input at
# desktop coordinates, pumping the loop, window pixels, the beep log, failing timers, and the
# message sequences windows hear.
add_library(os2testing_pm STATIC ${CMAKE_CURRENT_LIST_DIR}/pm/pm_testing.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/pm/msgsequence.cpp)
target_include_directories(os2testing_pm PUBLIC ${CMAKE_CURRENT_LIST_DIR}/pm)
target_link_libraries(os2testing_pm PUBLIC os2internal os2pm_core os2testing_system
                      os2testing_pixels GTest::gtest)

tav_add_test(pm_testing_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pm/tests/msgsequence_test.cpp
  LIBS os2testing_pm)
