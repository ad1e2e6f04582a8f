# The program that only wakes as the monitor must: bench/peers.sh measures the monitor against it.
add_executable(wakefloor ${CMAKE_CURRENT_LIST_DIR}/floor/wakefloor.cpp)
