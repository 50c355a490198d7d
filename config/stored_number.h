// A setting's value as a command line gives it: text read as the number the registry would
// hold. The front ends' parsers share it, so that a number means the same to each of them.
#pragma once

#include <cstdint>

#include "config/setting_rows.h"

namespace config {

// A stored value as the Windows program takes it: a REG_DWORD's 32 bits read as a signed
// number. Text may give the number signed (-2147483648..2147483647) or as the DWORD's unsigned
// bits (0..4294967295). False for anything else: no digits, other characters, out of range.
bool ParseStoredNumber(const char* text, std::int32_t& out);

// A number of the command line's own (a seed, a count of ticks): digits only, no sign, no
// blanks, within the type. False for anything else.
bool ParseWholeNumber(const char* text, std::uint32_t& out);
bool ParseWholeNumber(const char* text, std::int64_t& out);

// What such a value must be, for the line of a bad command line.
extern const char storedNumberWhat[];

// The setting of the row from text: a stored number, taken as the store takes one. False, with
// the setting untouched, when the text is no stored number.
bool TakeSettingText(const SettingRow& row, const char* text, sim::Settings& settings);

}  // namespace config
