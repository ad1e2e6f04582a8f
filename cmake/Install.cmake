# `cmake --install` (and the Debian package made from it) lays Tavrelon out as a Linux system
# expects it:
#   bin/                    tavrelon and tavinst, and tavrelon-prf and tavrelon-boot, the
#                           profile and boot tools under names of the package's own
#   lib/tavrelon/           the system programs cmd.exe, attrib.exe and view.exe, os2prf and
#                           os2boot, dll/ with the sockets module so32dll.dll (dll/snmp/ the one
#                           for other hosts), and dist/, the files tavinst installs from: links
#                           to the programs in bin/ and to the files in share/tavrelon (the
#                           layer finds them all there from the programs in bin/)
#   share/tavrelon/         the help libraries, the book and the launchers' icons
#   share/applications/, share/metainfo/, share/icons/hicolor/   the monitor on the desktop
#   share/man/man1/         the manual pages
#   share/doc/tavrelon/     copyright and changelog
#   share/lintian/overrides/tavrelon   what lintian may say of the package, and why
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_tav_layer lib/tavrelon)
set(_tav_data share/tavrelon)

install(TARGETS tavrelon tavinst RUNTIME DESTINATION bin)
install(TARGETS tav_cmd tav_attrib tav_view os2prf_tool os2boot RUNTIME DESTINATION ${_tav_layer})
# A module is loaded, never run. In a folder of its own, it is no library of the host's linker,
# which the package would otherwise refresh (ldconfig) on every install and removal.
install(TARGETS so32dll LIBRARY DESTINATION ${_tav_layer}/dll
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The module of a system that watches another host: the same name, a folder of its own.
install(TARGETS so32snmp LIBRARY DESTINATION ${_tav_layer}/dll/snmp
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${TAV_DIST_DIR}/tavrelon.hlp ${TAV_DIST_DIR}/tavinst.hlp
        ${TAV_DIST_DIR}/tavrelon.inf DESTINATION ${_tav_data})
install(DIRECTORY ${TAV_DIST_DIR}/icons DESTINATION ${_tav_data})

# Links, relative so that the tree works wherever it is unpacked: the distribution set's
# files, and the tools' names in bin/.
set(_tav_links
  "${_tav_layer}/dist/tavrelon.exe:../../../bin/tavrelon"
  "${_tav_layer}/dist/tavinst.exe:../../../bin/tavinst"
  "${_tav_layer}/dist/tavrelon.hlp:../../../${_tav_data}/tavrelon.hlp"
  "${_tav_layer}/dist/tavinst.hlp:../../../${_tav_data}/tavinst.hlp"
  "${_tav_layer}/dist/tavrelon.inf:../../../${_tav_data}/tavrelon.inf"
  "${_tav_layer}/dist/icons:../../../${_tav_data}/icons"
  "bin/tavrelon-prf:../${_tav_layer}/os2prf"
  "bin/tavrelon-boot:../${_tav_layer}/os2boot")
install(CODE "
  foreach(link ${_tav_links})
    string(REPLACE \":\" \";\" link \"\${link}\")
    list(GET link 0 name)
    list(GET link 1 target)
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${name}\")
    get_filename_component(folder \"\${path}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK \"\${target}\" \"\${path}\" SYMBOLIC)
  endforeach()")

# Stripped programs keep no compiler's notes either (.comment), as Debian's own packages.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/*\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_tav_layer}/*\")
    foreach(file \${files})
      if(NOT IS_SYMLINK \"\${file}\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${file}\")
      endif()
    endforeach()
  endif()")

set(_tav_share ${CMAKE_BINARY_DIR}/share)
install(FILES ${_tav_share}/applications/org.tavrelon.tavrelon.desktop
        DESTINATION share/applications)
install(FILES ${_tav_share}/metainfo/org.tavrelon.tavrelon.metainfo.xml
        DESTINATION share/metainfo)
install(DIRECTORY ${_tav_share}/icons/ DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavrelon.svg
        DESTINATION share/icons/hicolor/scalable/apps)
list(TRANSFORM TAV_MAN_PAGES REPLACE "(.+)" "${_tav_share}/man/man1/\\1.1.gz"
     OUTPUT_VARIABLE _tav_pages)
install(FILES ${_tav_pages} DESTINATION share/man/man1)
install(DIRECTORY ${_tav_share}/doc/ DESTINATION share/doc)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
        RENAME tavrelon)
