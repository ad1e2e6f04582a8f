# The system programs that CONFIG.SYS and the desktop objects name: the command processor
# (cmd.exe), attrib (attrib.exe), the book viewer (view.exe), and the boot step (os2boot).
# Each is a small entry over a module of the layer (the command processor, the boot step).
set(_sys ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(tav_cmd ${_sys}/cmd/main.cpp)
target_link_libraries(tav_cmd PRIVATE os2cmd os2host)
set_target_properties(tav_cmd PROPERTIES OUTPUT_NAME cmd.exe SUFFIX "")

add_executable(tav_attrib ${_sys}/attrib/main.cpp)
target_link_libraries(tav_attrib PRIVATE os2cmd os2host)
set_target_properties(tav_attrib PROPERTIES OUTPUT_NAME attrib.exe SUFFIX "")

add_executable(os2boot ${_sys}/os2boot/main.cpp)
target_link_libraries(os2boot PRIVATE os2boot_step os2wps_running os2host)

add_executable(tav_view ${_sys}/view/main.cpp)
target_link_libraries(tav_view PRIVATE os2 os2help)
set_target_properties(tav_view PROPERTIES OUTPUT_NAME view.exe SUFFIX "")
