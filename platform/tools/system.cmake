# The system programs that CONFIG.SYS and the desktop objects name: the command processor
# (cmd.exe), attrib (attrib.exe), the book viewer (view.exe), and the boot step (os2boot).
set(_sys ${CMAKE_CURRENT_SOURCE_DIR})

add_library(os2cmd STATIC ${_sys}/cmd/cmdline.cpp ${_sys}/cmd/processor.cpp ${_sys}/cmd/files.cpp)
target_include_directories(os2cmd PUBLIC ${_sys}/cmd)
target_link_libraries(os2cmd PUBLIC os2api os2dos)

add_library(os2boot_step STATIC ${_sys}/os2boot/bootstep.cpp)
target_include_directories(os2boot_step PUBLIC ${_sys}/os2boot)
target_link_libraries(os2boot_step PUBLIC os2cmd)

add_executable(tav_cmd ${_sys}/cmd/main.cpp)
target_link_libraries(tav_cmd PRIVATE os2cmd os2host)
set_target_properties(tav_cmd PROPERTIES OUTPUT_NAME cmd.exe SUFFIX "")

add_executable(tav_attrib ${_sys}/attrib/main.cpp)
target_link_libraries(tav_attrib PRIVATE os2cmd os2host)
set_target_properties(tav_attrib PROPERTIES OUTPUT_NAME attrib.exe SUFFIX "")

add_executable(os2boot ${_sys}/os2boot/main.cpp)
target_link_libraries(os2boot PRIVATE os2boot_step os2wps_running os2host)

add_executable(tav_view ${_sys}/view/main.cpp)
target_link_libraries(tav_view PRIVATE os2help os2pm os2host)
set_target_properties(tav_view PROPERTIES OUTPUT_NAME view.exe SUFFIX "")


tav_add_test(system_programs_test
  SOURCES ${_sys}/cmd/tests/cmdline_test.cpp ${_sys}/cmd/tests/processor_test.cpp
  LIBS os2boot_step)
target_include_directories(system_programs_test PRIVATE ${_sys}/cmd/tests)
