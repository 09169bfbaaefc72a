#pragma once
// QXEZUSB: the board library of the two older board kinds built on an EZ-USB controller with an
// FPGA (the QX6546 and QX6559 boards). Every function takes the board number (0-31) last; a result
// of nonzero means success unless said otherwise. The boards' own USB protocol is not known, so
// the library serves the simulated boards of the kit named in VANTREL_SIM only; without such a kit
// no board is ever present.
#include <cstdint>

// The standard USB device descriptor, as the device sends it.
struct USB_DEVICE_DESCRIPTOR {
    std::uint8_t bLength;
    std::uint8_t bDescriptorType;
    std::uint16_t bcdUSB;
    std::uint8_t bDeviceClass;
    std::uint8_t bDeviceSubClass;
    std::uint8_t bDeviceProtocol;
    std::uint8_t bMaxPacketSize0;
    std::uint16_t idVendor;
    std::uint16_t idProduct;
    std::uint16_t bcdDevice;
    std::uint8_t iManufacturer;
    std::uint8_t iProduct;
    std::uint8_t iSerialNumber;
    std::uint8_t bNumConfigurations;
};
static_assert(sizeof(USB_DEVICE_DESCRIPTOR) == 18);

// One register access: read (1) fills `value`, write (0) stores its low 16 bits.
struct QX6546_REG_ITEM {
    std::uint8_t address;
    std::uint8_t pad[3];
    std::uint32_t read;
    std::uint32_t value;
};
struct QX6559_REG_ITEM {
    std::uint8_t address;
    std::uint8_t pad[3];
    std::uint32_t read;
    std::uint32_t value;
};
static_assert(sizeof(QX6546_REG_ITEM) == 12 && sizeof(QX6559_REG_ITEM) == 12);

inline constexpr std::uint16_t QXEZUSB_MEMMAP_DATA = 4096;

// One block of the board's memory map: `length` bytes (at most 4096) at `address`.
struct QX6546_MEMMAP_ITEM {
    std::uint16_t address;
    std::uint16_t length;
    std::uint8_t data[QXEZUSB_MEMMAP_DATA];
};
struct QX6559_MEMMAP_ITEM {
    std::uint16_t address;
    std::uint16_t length;
    std::uint8_t data[QXEZUSB_MEMMAP_DATA];
};
static_assert(sizeof(QX6546_MEMMAP_ITEM) == 4100 && sizeof(QX6559_MEMMAP_ITEM) == 4100);

inline constexpr std::uint16_t QXEZUSB_KIND_QX6546 = 0x6546;
inline constexpr std::uint16_t QXEZUSB_KIND_QX6559 = 0x6559;
inline constexpr int QX6559_RAM_SIZE = 368;

// Present boards as a mask (bit i = board number i); kinds[i] gets that board's kind (0x6546 or
// 0x6559), 0 for an absent board. `kinds` may be null.
std::uint32_t QXXXXXFindEBs(std::uint16_t kinds[32]);
// Nonzero while the board answers.
int IsAlive(int board);
int GetDeviceDescriptor(USB_DEVICE_DESCRIPTOR* descriptor, int board);

// The board's memory map. A call that does not succeed leaves the caller's bytes as they were; a
// block reaching past address 0xFFFF is refused whole.
int QX6546ReadMemMap(std::uint8_t* buffer, std::uint16_t address, std::uint16_t length, int board);
int QX6546WriteMemMap(const std::uint8_t* buffer, std::uint16_t address, std::uint16_t length, int board);
int QX6546ReadMemMap(QX6546_MEMMAP_ITEM* items, std::uint32_t count, int board);
int QX6546WriteMemMap(const QX6546_MEMMAP_ITEM* items, std::uint32_t count, int board);
int QX6559ReadMemMap(std::uint8_t* buffer, std::uint16_t address, std::uint8_t length, int board);
int QX6559WriteMemMap(const std::uint8_t* buffer, std::uint16_t address, std::uint8_t length, int board);
int QX6559WriteMemMap(const QX6559_MEMMAP_ITEM* items, std::uint32_t count, int board);

// The radio chip's 16-bit registers (reached once the FPGA is configured). Items run in order;
// the call fails at the first item that fails.
int QX6546RegAccess(QX6546_REG_ITEM* items, std::uint8_t count, int board);
int QX6546RegAccess(std::uint16_t* value, std::uint8_t address, int read, int board);
int QX6559RegAccess(QX6559_REG_ITEM* items, std::uint8_t count, int board);
int QX6559RegAccess(std::uint16_t* value, std::uint8_t address, int read, int board);
// All 256 register words, word i = address i. On the QX6559 the addresses whose access acts
// (strobes 0x00-0x0F, the FIFOs 0x3E and 0x3F) are left alone: they read 0 and take no write.
int QX6546ReadAllRegs(std::uint16_t values[256], int board);
int QX6546WriteAllRegs(const std::uint16_t values[256], int board);
int QX6559ReadAllRegs(std::uint16_t values[256], int board);
int QX6559WriteAllRegs(const std::uint16_t values[256], int board);
// The QX6559's whole RAM.
int QX6559ReadRam(std::uint8_t ram[QX6559_RAM_SIZE], int board);
int QX6559WriteRam(const std::uint8_t ram[QX6559_RAM_SIZE], int board);

// A board command: `length` bytes in (filled) or out (sent).
int Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
            std::uint16_t length, int board);
// Bulk transfers; the result is the byte count. `wait` is a time-out in seconds for a read, 0
// meaning none: the read returns on data, on AbortPipe or when the board goes.
std::uint32_t ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int board, int wait);
std::uint32_t WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length, int board, int wait);
// Ends a read blocked on the pipe.
int AbortPipe(std::uint32_t pipe, int board);

// Loads a binary FPGA configuration file; needs the controller's firmware.
int LoadFPGAFirmware(const char* path, int board);
// Loads the controller's firmware from an Intel HEX file. A file that is not valid Intel HEX or
// that reaches past the controller's RAM is refused before the board is touched.
int LoadUSBFirmware(const char* path, int board);
