// WinShutdownSystem: ends the system's programs, then performs the boot step. The host is
// never touched: "shutting down" this system means ending what runs on it.
#include "shutdown.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <os2.h>

#include "bootstep.h"
#include "endprograms.h"
#include "launcher.h"
#include "running.h"
#include "system.h"

namespace os2::wps {
namespace {

std::atomic<ShutdownPolicy> policy{ShutdownPolicy::FromEnvironment};
// How long the system's programs have to end.
constexpr unsigned kWaitLimitMs = 10000;

bool Refused() {
    switch (policy.load()) {
    case ShutdownPolicy::Accept:
        return false;
    case ShutdownPolicy::Refuse:
        return true;
    case ShutdownPolicy::FromEnvironment:
        break;
    }
    const char* setting = std::getenv("OS2_SHUTDOWN");
    if (setting && std::string(setting) == "refuse")
        return true;
    return os2::dos::LayerSetting("Shutdown") == "refuse";
}

} // namespace

void SetShutdownPolicy(ShutdownPolicy value) {
    policy = value;
}

} // namespace os2::wps

BOOL APIENTRY WinShutdownSystem(HAB, HMQ hmq) {
    using namespace os2::wps;
    if (Refused())
        return FALSE;

    if (!EndSystemPrograms(kWaitLimitMs).stillRunning.empty())
        return FALSE; // a program that does not end keeps its files

    // What a boot would show on its screen.
    for (const std::string& message : os2::boot::RunBootStep().messages)
        std::fprintf(stderr, "%s\n", message.c_str());

    // Last, the caller's own program, which cannot be waited for.
    if (!QuitThisProgram() && hmq != NULLHANDLE)
        WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    return TRUE;
}
