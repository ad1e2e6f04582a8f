# os2testing_system: a temporary system root for tests and the control program's test hooks.
add_library(os2testing_system STATIC ${CMAKE_CURRENT_LIST_DIR}/system/system_fixture.cpp)
target_include_directories(os2testing_system PUBLIC ${CMAKE_CURRENT_LIST_DIR}/system)
target_link_libraries(os2testing_system PUBLIC os2internal os2dos os2prf GTest::gtest)
