# Compiled help files come from anywhere a help library or book is found; help sources are
# the help compiler's input.
tav_add_fuzzer(help_file SOURCES ${PROJECT_SOURCE_DIR}/platform/help/fuzz/helpfile_fuzz.cpp
               LIBS os2help_format)
tav_add_fuzzer(help_source SOURCES ${PROJECT_SOURCE_DIR}/platform/help/fuzz/helpsource_fuzz.cpp
               LIBS os2help_format)
