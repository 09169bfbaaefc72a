#pragma once
// The simulator's stand-in for the older studio's adapter program: a small image of our own (a
// jump to an endless loop and a name tag), never the real program. The simulated QX9345 runs its
// adapter model exactly while its flash holds this image; the older studio programs it from the
// HEX file written here when it works on simulated ports.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vnt::sim {

// The image's bytes from code address 0.
std::span<const std::uint8_t> SimAdapterImage();
// The image as Intel HEX text.
std::string SimAdapterHex();
// Writes "vantrel_adapter.hex" into `folder` (created when missing); the file's path, or an empty
// path when it cannot be written.
std::filesystem::path WriteSimAdapterHex(const std::filesystem::path& folder);
// True when `flash` starts with the image.
bool HoldsSimAdapter(std::span<const std::uint8_t> flash);

} // namespace vnt::sim
