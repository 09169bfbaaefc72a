#pragma once
#include <cstdint>

// The chip's short model name ("QX7302") or, with longText, its long description; "No chip" for
// id 0 and "Unknown Chip" for an id not in the maker's list. The text is owned by the module.
const char* GetChipName(std::uint32_t chipId, bool longText);
