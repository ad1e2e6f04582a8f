# The user profile file, as a damaged or foreign file may hold anything.
tav_add_fuzzer(prf_file SOURCES ${PROJECT_SOURCE_DIR}/platform/prf/fuzz/profile_fuzz.cpp
               LIBS os2prf)
