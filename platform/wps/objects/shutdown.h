// Whether WinShutdownSystem refuses, for tests. By default it refuses when OS2_SHUTDOWN=refuse is
// set or the system's layer.cfg says Shutdown=refuse.
#pragma once

namespace os2::wps {

enum class ShutdownPolicy { FromEnvironment, Accept, Refuse };

void SetShutdownPolicy(ShutdownPolicy policy);

} // namespace os2::wps
