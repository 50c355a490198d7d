// Text read as a stored number: whole, decimal, within what a REG_DWORD can hold.
#include "config/stored_number.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace config {

const char storedNumberWhat[] = "a whole number (-2147483648..4294967295)";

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

bool TakeSettingText(const SettingRow& row, const char* text, sim::Settings& settings) {
    std::int32_t stored = 0;
    if (!ParseStoredNumber(text, stored)) return false;
    settings.*row.field = ReadStored(row, stored);
    return true;
}

}  // namespace config
