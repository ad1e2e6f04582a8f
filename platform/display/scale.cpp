// The display scale from a density or from the environment.
#include "display/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace os2::display {

int ScaleForDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0)
        return 1;
    return static_cast<int>(std::clamp<double>(std::lround(dpi / 96.0), 1, kMaxScale));
}

int ScaleOverride() {
    const char* value = std::getenv("OS2_DISPLAY_SCALE");
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (*end != '\0' || n < 1)
        return 0;
    return static_cast<int>(std::min<long>(n, kMaxScale));
}

} // namespace os2::display
