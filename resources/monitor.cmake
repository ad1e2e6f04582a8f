# The monitor's resources: dialog templates 100 and 200 and the resource table that also holds
# the artwork's logo bitmaps and icon. A static library: the dialogs reference it, which links
# the table (and its registration) into the program.
add_library(tav_monitor_resources STATIC ${CMAKE_CURRENT_LIST_DIR}/monitor/chartres.cpp)
target_include_directories(tav_monitor_resources PUBLIC ${CMAKE_CURRENT_LIST_DIR}/monitor)
target_compile_definitions(tav_monitor_resources PRIVATE
  TAV_VERSION_TEXT="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
target_link_libraries(tav_monitor_resources PUBLIC os2 tav_artwork)
