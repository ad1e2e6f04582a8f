// Every PM program is one of the system's running programs from its first message queue on:
// the register hooks itself into the window manager's queues before the program's main runs,
// and a shutdown of the system then ends the program with WM_QUIT on that queue.
#include "pm/core/hooks.h"
#include "running.h"

namespace {

void EnterRunningPrograms(HMQ hmq) {
    os2::wps::RegisterRunningProgram([hmq] { WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID); });
}

[[maybe_unused]] const bool hooked = [] {
    os2::pm::SetRunningProgramHook({EnterRunningPrograms, os2::wps::UnregisterRunningProgram});
    return true;
}();

} // namespace
