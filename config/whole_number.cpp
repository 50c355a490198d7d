// The command line's own numbers: digits only, within the type.
#include <charconv>
#include <cstring>

#include "config/stored_number.h"

namespace config {

namespace {

template <typename Number>
bool ParseDigits(const char* text, Number& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end;
}

}  // namespace

bool ParseWholeNumber(const char* text, std::uint32_t& out) {
    return ParseDigits(text, out);
}

bool ParseWholeNumber(const char* text, std::int64_t& out) {
    return ParseDigits(text, out);
}

}  // namespace config
