# The measurement sources' readers of outside input: the host's /proc network files (sockets
# module) and CONFIG.SYS (SWAPPATH). Built from their sources so that the fuzzer sees inside.
set(_so32 ${PROJECT_SOURCE_DIR}/platform/so32dll)
tav_add_fuzzer(so32_procnet
  SOURCES ${_so32}/fuzz/procnet_fuzz.cpp ${_so32}/netcounters.cpp ${_so32}/interfaces.cpp
          ${_so32}/statrecords.cpp ${_so32}/tcproles.cpp
  LIBS os2api)
target_include_directories(so32_procnet PRIVATE ${_so32})
set(_sources ${PROJECT_SOURCE_DIR}/monitor/sources)
tav_add_fuzzer(sources_swappath
  SOURCES ${_sources}/fuzz/swappath_fuzz.cpp ${_sources}/swappath.cpp ${_sources}/diag.cpp
  LIBS os2api)
target_include_directories(sources_swappath PRIVATE ${_sources})
