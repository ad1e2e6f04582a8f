# `cmake --install` puts the programs, the system programs, the sockets module and the
# distribution set under the prefix:
#   bin/            tavrelon, tavinst, os2prf, os2boot, cmd.exe, attrib.exe, view.exe, help
#   lib/            so32dll.dll (the layer finds it beside bin/)
#   share/tavrelon/dist/   the files tavinst installs from (run tavinst.exe there)
set(_tav_programs tavrelon tavinst os2prf_tool os2boot os2shot tav_cmd tav_attrib tav_view)
foreach(_target IN LISTS _tav_programs)
  if(TARGET ${_target})
    install(TARGETS ${_target} RUNTIME DESTINATION bin)
  endif()
endforeach()
if(TARGET so32dll)
  install(TARGETS so32dll LIBRARY DESTINATION lib)
endif()
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavrelon.hlp
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tavinst.hlp
        DESTINATION bin OPTIONAL)
install(DIRECTORY ${TAV_DIST_DIR}/ DESTINATION share/tavrelon/dist USE_SOURCE_PERMISSIONS)
