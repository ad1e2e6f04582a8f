# The probe that bench/truth.sh runs: the monitor's feeders against a headless window.
add_executable(truthprobe ${CMAKE_CURRENT_LIST_DIR}/truth/truthprobe.cpp)
target_link_libraries(truthprobe PRIVATE tav_monitor os2internal)
