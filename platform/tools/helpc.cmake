# helpc: the host-side help compiler (build/bin/helpc).
add_executable(helpc ${CMAKE_CURRENT_LIST_DIR}/helpc/main.cpp)
target_link_libraries(helpc PRIVATE os2help_format)
