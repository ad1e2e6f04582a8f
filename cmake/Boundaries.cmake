# The programs stand on the API alone: no library or program of theirs names a module of the
# layer, whose usage would bring that module's own folders onto their include path. (Their
# tests may, for the layer's test hooks.) A module that stands on nothing of the layer and
# shows only its own folder is linked like any library: the shape painter, which also draws the
# programs' artwork at build time.
set(_tav_self_contained os2raster)
foreach(_tav_dir monitor monitor/sources installer common/help resources)
  get_property(_tav_targets DIRECTORY ${PROJECT_SOURCE_DIR}/${_tav_dir}
               PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_tav_target IN LISTS _tav_targets)
    get_target_property(_tav_output ${_tav_target} RUNTIME_OUTPUT_DIRECTORY)
    if(_tav_output STREQUAL TAV_TEST_BIN_DIR)
      continue()
    endif()
    get_target_property(_tav_links ${_tav_target} LINK_LIBRARIES)
    foreach(_tav_link IN LISTS _tav_links)
      if(_tav_link MATCHES "^(os2|so32)" AND NOT _tav_link MATCHES "^os2(api)?$"
         AND NOT _tav_link IN_LIST _tav_self_contained)
        message(FATAL_ERROR "${_tav_target} (${_tav_dir}) links ${_tav_link}; "
                            "a program links os2, the API target")
      endif()
    endforeach()
  endforeach()
endforeach()
