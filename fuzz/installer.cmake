# Readers of outside input in the shell services and system programs: desktop objects' setup
# strings and the command processor's lines (command files run at boot).
tav_add_fuzzer(wps_setup SOURCES ${PROJECT_SOURCE_DIR}/platform/wps/objects/fuzz/setup_fuzz.cpp
               LIBS os2wps_objects)
tav_add_fuzzer(cmd_line SOURCES ${PROJECT_SOURCE_DIR}/platform/cmd/fuzz/cmdline_fuzz.cpp
               LIBS os2cmd)
