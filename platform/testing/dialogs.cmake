# Test hooks for dialogs and message boxes: record what is shown, answer it by script.
add_library(os2testing_dialogs dialogs/dialogs.cpp)
target_link_libraries(os2testing_dialogs PUBLIC os2internal os2pm_dialogs os2pm_core os2display)
