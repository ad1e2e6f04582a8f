# Desktop objects (WinCreateObject, WinQueryObject, WinDestroyObject), their launchers, the
# register of running programs and WinShutdownSystem.
set(_obj ${CMAKE_CURRENT_SOURCE_DIR}/objects)

# Small enough for the window manager to link: it registers every PM program.
add_library(os2wps_running STATIC ${_obj}/running.cpp ${_obj}/endprograms.cpp
            ${_obj}/folderwatch.cpp)
target_include_directories(os2wps_running PUBLIC ${_obj})
target_link_libraries(os2wps_running PUBLIC os2api os2dos Threads::Threads)
# Its hook into the window manager's queues, in every program that links the API: an object
# of the program itself, since nothing calls it.
add_library(os2wps_runningqueue OBJECT ${_obj}/runningqueue.cpp)
target_link_libraries(os2wps_runningqueue PRIVATE os2internal os2wps_running)

add_library(os2wps_objects STATIC ${_obj}/setup.cpp ${_obj}/store.cpp ${_obj}/launcher.cpp
            ${_obj}/objects.cpp ${_obj}/shutdown.cpp)
target_include_directories(os2wps_objects PUBLIC ${_obj})
target_link_libraries(os2wps_objects PUBLIC os2api os2dos os2wps_running os2boot_step
                      PRIVATE os2pm_core)


tav_add_test(wps_objects_test
  SOURCES ${_obj}/tests/setup_test.cpp ${_obj}/tests/objects_test.cpp
  LIBS os2wps_objects os2testing_system)
target_include_directories(wps_objects_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/cmd/tests)
add_executable(wps_running_helper ${_obj}/tests/running_helper.cpp)
target_link_libraries(wps_running_helper PRIVATE os2wps_running)
set_target_properties(wps_running_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_TEST_BIN_DIR})
add_dependencies(wps_objects_test wps_running_helper)
tav_add_test(wps_running_test SOURCES ${_obj}/tests/running_test.cpp
             LIBS os2 os2wps_running os2testing_pm)
# Launchers carry the icons that the artwork exports.
add_dependencies(wps_objects_test tav_artwork)
