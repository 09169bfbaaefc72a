#pragma once
// Programs a new firmware image (an Intel HEX file) into the flash of a USB evaluation board's own
// controller through its boot loader.
#include <cstdint>
#include <functional>

class CKoralEbInfo;

// Results of KoralUpdateEbFirmware.
inline constexpr int KORAL_FWUPDATE_OK = 0;
inline constexpr int KORAL_FWUPDATE_BAD_FILE = -1;       // the file could not be read into an image
inline constexpr int KORAL_FWUPDATE_VERIFY_FAILED = -2;  // a page read back differs
inline constexpr int KORAL_FWUPDATE_REQUEST_FAILED = -3; // a page write or read-back failed
inline constexpr int KORAL_FWUPDATE_NO_BOARD = -4;       // no descriptor, unknown type, not opened or not back
inline constexpr int KORAL_FWUPDATE_BAD_IMAGE = -7;      // the image has data the board cannot take

// Restarts the board into its boot loader (unless it is there already: it then does not answer its
// board information request), writes every page of the image that holds data, reads each back when
// `verify` is non-zero, and restarts the board into the new firmware; a board that comes back still
// in its boot loader is a failure. The image is checked before the board is touched. `progress`
// (may be null) receives the percentage done.
int KoralUpdateEbFirmware(CKoralEbInfo* info, const char* hexFileName, int verify, void (*progress)(int));

namespace vnt {
// How the update waits between presence checks (milliseconds); tests hand in their clock. An empty
// function restores the real sleep.
void SetFirmwareUpdateWait(std::function<void(std::uint32_t)> wait);
} // namespace vnt
