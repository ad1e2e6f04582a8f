// Stand-in while the measurement sources are not part of the build: no chart kind starts.
#include "../sources/chartkinds.h"

ULONG StartCpuSwapWindow(HAB) {
    return 0;
}
void StopCpuSwapWindow(HAB) {}
ULONG StartMemorySwapWindow(HAB) {
    return 0;
}
void StopMemorySwapWindow(HAB) {}
ULONG StartIPPktsWindow(HAB) {
    return 0;
}
void StopIPPktsWindow(HAB) {}
ULONG StartIPThruWindow(HAB) {
    return 0;
}
void StopIPThruWindow(HAB) {}
ULONG StartTcpGvBWindow(HAB) {
    return 0;
}
void StopTcpGvBWindow(HAB) {}
