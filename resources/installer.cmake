# The installer's resources: dialog templates 300 and 200 and the resource table that also
# holds the artwork's logo bitmaps and icon. The program calls InstallerResourcesLinked, which
# links the table (and its registration) into it.
add_library(tav_installer_resources STATIC ${CMAKE_CURRENT_LIST_DIR}/installer/insres.cpp)
target_include_directories(tav_installer_resources PUBLIC ${CMAKE_CURRENT_LIST_DIR}/installer)
target_link_libraries(tav_installer_resources PUBLIC os2 tav_artwork)
