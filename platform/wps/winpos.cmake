# The window-position store: WinStoreWindowPos / WinRestoreWindowPos over the user profile.
add_library(os2wps_winpos STATIC ${CMAKE_CURRENT_LIST_DIR}/winpos/winpos.cpp)
target_link_libraries(os2wps_winpos PUBLIC os2api os2pm_core os2prf PRIVATE os2internal)
target_include_directories(os2wps_winpos PUBLIC ${CMAKE_CURRENT_LIST_DIR})

tav_add_test(winpos_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/winpos/tests/winpos_test.cpp
  LIBS os2wps_winpos os2testing_pm)
