# The programs' artwork: artgen draws the logo bitmaps and the icons at build time, writes them
# as resource records for tav_artwork, the icons as PNG files into dist/icons for the system's
# desktop launchers, and the monitor's icon into share/icons/hicolor for the host's desktop.
add_executable(artgen
  artwork/artgen/drawing.cpp
  artwork/artgen/quantize.cpp
  artwork/artgen/main.cpp)
target_link_libraries(artgen PRIVATE os2raster PNG::PNG)

set(TAV_ARTWORK_CPP ${CMAKE_CURRENT_BINARY_DIR}/artwork/artwork_data.cpp)
set(TAV_ICON_DIR ${TAV_DIST_DIR}/icons)
set(_tav_theme ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(TAV_ICON_PNGS
  ${TAV_ICON_DIR}/tavrelon-32.png ${TAV_ICON_DIR}/tavrelon-16.png
  ${TAV_ICON_DIR}/tavinst-32.png ${TAV_ICON_DIR}/tavinst-16.png)
foreach(size 16 32 48 64 128 256)
  list(APPEND TAV_ICON_PNGS ${_tav_theme}/${size}x${size}/apps/tavrelon.png)
endforeach()
add_custom_command(
  OUTPUT ${TAV_ARTWORK_CPP} ${TAV_ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/artwork/preview
          ${TAV_ICON_DIR}
  COMMAND artgen ${TAV_ARTWORK_CPP} ${TAV_ICON_DIR} ${_tav_theme}
          ${CMAKE_CURRENT_BINARY_DIR}/artwork/preview
  DEPENDS artgen
  COMMENT "Drawing the logo and the program icons")

add_library(tav_artwork STATIC ${TAV_ARTWORK_CPP})
target_include_directories(tav_artwork PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/artwork)
target_link_libraries(tav_artwork PUBLIC os2api)

tav_add_test(artwork_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/artwork/tests/artwork_test.cpp
  LIBS tav_artwork os2pm_dialogs os2pm_core os2testing_system)
