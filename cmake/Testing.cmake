include(GoogleTest)

# tav_add_test(NAME [SERIAL] SOURCES <files...> LIBS <targets...>)
# One GoogleTest program; every test in it is registered with CTest, each run in a system
# root of its own so that tests never share a profile or a CONFIG.SYS. SERIAL runs its tests
# apart from the rest of the suite (tests with an X server of their own, timing-sensitive ones).
# LONG puts them in the `long` stage instead: apart, on the plain build only, for tests that
# measure the machine in real time and would measure a sanitizer's slowness.
function(tav_add_test name)
  cmake_parse_arguments(ARG "SERIAL;LONG" "" "SOURCES;LIBS" ${ARGN})
  set(serial "")
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  if(ARG_LONG)
    set(serial RUN_SERIAL TRUE LABELS long)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_TEST_BIN_DIR})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TAV_TEST_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ${serial}
               ENVIRONMENT "TAV_BUILD_DIR=${CMAKE_BINARY_DIR};TAV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Folders whose parts belong to several modules (tools, test hooks, resources) include one
# <part>.cmake per module, so that each module keeps its own build rules.
macro(tav_include_parts)
  file(GLOB _tav_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _tav_parts)
  foreach(_tav_part IN LISTS _tav_parts)
    include(${_tav_part})
  endforeach()
endmacro()

# tav_add_e2e_test(NAME SCRIPT [SERIAL] [TIMEOUT seconds] [ARGS arguments...])
# A script that runs the real programs on a virtual X server of its own. These run alongside
# each other and the rest of the suite, each taking two processors (the server and the
# programs). SERIAL runs one apart from everything else: a test that reads the machine's own
# load needs the machine to itself.
# A script that cannot run here (no network namespaces, say) says why and exits 77: skipped.
function(tav_add_e2e_test name script)
  cmake_parse_arguments(ARG "SERIAL" "TIMEOUT" "ARGS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  set(share PROCESSORS 2)
  if(ARG_SERIAL)
    set(share RUN_SERIAL TRUE)
  endif()
  add_test(NAME ${name} COMMAND bash ${script} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${share} LABELS e2e
    SKIP_RETURN_CODE 77
    ENVIRONMENT "TAV_BUILD_DIR=${CMAKE_BINARY_DIR};TAV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
