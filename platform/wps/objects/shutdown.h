// Settings of WinShutdownSystem for tests: whether it refuses, and how long it waits for the
// programs to end. By default it refuses when OS2_SHUTDOWN=refuse is set or the system's
// layer.cfg says Shutdown=refuse.
#pragma once

namespace os2::wps {

enum class ShutdownPolicy { FromEnvironment, Accept, Refuse };

void SetShutdownPolicy(ShutdownPolicy policy);
void SetShutdownWait(unsigned milliseconds); // 10000 unless set

} // namespace os2::wps
