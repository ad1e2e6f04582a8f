# `cmake --install` (and the Debian package made from it) lays Tavrelon out as a Linux system
# expects it:
#   bin/                    tavrelon, tavinst, os2prf, os2boot
#   lib/tavrelon/           the system programs cmd.exe, attrib.exe and view.exe, dll/ with the
#                           sockets module so32dll.dll (dll/snmp/ the one for other hosts), and
#                           dist/, the files tavinst installs from (the layer finds them all
#                           there from the programs in bin/)
#   share/applications/, share/metainfo/, share/icons/hicolor/   the monitor on the desktop
#   share/man/man1/         the manual pages
#   share/doc/tavrelon/     copyright and changelog
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_tav_layer lib/tavrelon)

install(TARGETS tavrelon tavinst os2prf_tool os2boot RUNTIME DESTINATION bin)
install(TARGETS tav_cmd tav_attrib tav_view RUNTIME DESTINATION ${_tav_layer})
# A module is loaded, never run. In a folder of its own, it is no library of the host's linker,
# which the package would otherwise refresh (ldconfig) on every install and removal.
install(TARGETS so32dll LIBRARY DESTINATION ${_tav_layer}/dll
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The module of a system that watches another host: the same name, a folder of its own.
install(TARGETS so32snmp LIBRARY DESTINATION ${_tav_layer}/dll/snmp
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${TAV_DIST_DIR}/ DESTINATION ${_tav_layer}/dist USE_SOURCE_PERMISSIONS)
# The distribution set's copies of the programs are stripped with the programs themselves.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program tavrelon.exe tavinst.exe)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_tav_layer}/dist/\${program}\")
    endforeach()
  endif()")

set(_tav_share ${CMAKE_BINARY_DIR}/share)
install(FILES ${_tav_share}/applications/tavrelon.desktop DESTINATION share/applications)
install(FILES ${_tav_share}/metainfo/org.tavrelon.tavrelon.metainfo.xml
        DESTINATION share/metainfo)
install(DIRECTORY ${_tav_share}/icons/ DESTINATION share/icons)
install(DIRECTORY ${_tav_share}/man/ DESTINATION share/man)
install(DIRECTORY ${_tav_share}/doc/ DESTINATION share/doc)
