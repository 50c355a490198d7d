// The command line's settings: read as the Windows program reads its registry values.
#include "x11/settings.h"

#include <charconv>
#include <cstring>
#include <limits>

bool ParseStoredNumber(const char* text, std::int32_t& out) {
    const char* end = text + std::strlen(text);
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    if (digits == end || *digits < '0' || *digits > '9') return false;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc{} || ptr != end) return false;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // Above the signed range the number is the DWORD's bits, which the program reads signed.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

void ApplySettings(sim::World& w, const sim::Settings& s, bool preview) {
    const std::int32_t ownDiameter = w.settings.diameter;
    w.settings = s;
    if (preview) w.settings.diameter = ownDiameter;  // the preview's bubbles keep their own size
    w.settings.monitorMode = sim::defaultMonitorMode;
}
