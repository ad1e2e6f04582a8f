# os2prf: lists and edits the user profile of the emulated system (build/bin/os2prf).
add_executable(os2prf_tool ${CMAKE_CURRENT_LIST_DIR}/os2prf/main.cpp)
set_target_properties(os2prf_tool PROPERTIES OUTPUT_NAME os2prf)
target_link_libraries(os2prf_tool PRIVATE os2prf os2dos os2host)
