// Settings of WinShutdownSystem for tests: whether it refuses, and how long it waits for the
// programs to end. The environment gives the defaults (OS2_SHUTDOWN=refuse).
#pragma once

namespace os2::wps {

enum class ShutdownPolicy { FromEnvironment, Accept, Refuse };

void SetShutdownPolicy(ShutdownPolicy policy);
void SetShutdownWait(unsigned milliseconds); // 10000 unless set

} // namespace os2::wps
