#pragma once
// Register tables of the second-generation 8051 systems-on-chip: where each register id of the
// debug operations lies in SFR space and in XDATA.
#include <array>
#include <cstdint>

// Register ids of the second generation beyond those every generation knows.
enum : std::uint8_t {
    DBGSFR_DEBUG_DATA = 22,
    DBGSFR_CHIP_VERSION = 23,
    DBGSFR_CHIP_INFO0 = 24,
    DBGSFR_CHIP_INFO1 = 25,
    DBGSFR_DMA1_CFG_LOW = 26,
    DBGSFR_DMA1_CFG_HIGH = 27,
    DBGSFR_XDATA_PAGE = 28,
};

struct KoralSfrEntry {
    std::uint8_t id;
    std::uint8_t sfr;    // 0: no SFR address
    std::uint16_t xdata; // 0: 0x7000 + the SFR address
};

// QX6593, QX6597 and QX6541.
inline constexpr std::array<KoralSfrEntry, 29> kKoralV2Sfrs = {{
    {0, 0, 0x6273},     {1, 0xD4, 0x70D4},  {2, 0xD5, 0x70D5},  {3, 0xD6, 0x70D6},    {4, 0xD7, 0x70D7},
    {5, 0xBC, 0x70BC},  {6, 0xBD, 0x70BD},  {7, 0, 0x6274},     {8, 0, 0x6271},       {9, 0, 0x6272},
    {10, 0xC7, 0x70C7}, {12, 0, 0x6270},    {13, 0x82, 0x7082}, {14, 0x83, 0x7083},   {15, 0x92, 0x7092},
    {16, 0x84, 0x7084}, {17, 0x85, 0x7085}, {18, 0xA8, 0x70A8}, {19, 0xD0, 0x70D0},   {20, 0xE0, 0x70E0},
    {21, 0xC6, 0x70C6}, {22, 0, 0x6260},    {23, 0, 0x6249},    {24, 0, 0x6276},      {25, 0, 0x6277},
    {26, 0xD2, 0x70D2}, {27, 0xD3, 0x70D3}, {28, 0x93, 0x7093}, {0x40, 0x9F, 0x709F},
}};

// QX6542 and QX6549: the same registers without the XDATA page register.
inline constexpr std::array<KoralSfrEntry, 28> kKoral6542Sfrs = {{
    {0, 0, 0x6273},  {1, 0xD4, 0},    {2, 0xD5, 0},    {3, 0xD6, 0},    {4, 0xD7, 0},    {5, 0xBC, 0},  {6, 0xBD, 0},
    {7, 0, 0x6274},  {8, 0, 0x6271},  {9, 0, 0x6272},  {10, 0xC7, 0},   {12, 0, 0x6270}, {13, 0x82, 0}, {14, 0x83, 0},
    {15, 0x92, 0},   {16, 0x84, 0},   {17, 0x85, 0},   {18, 0xA8, 0},   {19, 0xD0, 0},   {20, 0xE0, 0}, {21, 0xC6, 0},
    {22, 0, 0x6260}, {23, 0, 0x6249}, {24, 0, 0x6276}, {25, 0, 0x6277}, {26, 0xD2, 0},   {27, 0xD3, 0}, {0x40, 0x9F, 0},
}};

// XDATA windows of the generation.
inline constexpr std::uint16_t KORAL_V2_INFO_PAGE = 0x7800;
inline constexpr std::uint16_t KORAL_V2_INFO_PAGE_MASK = 0x7FF;
inline constexpr std::uint16_t KORAL_V2_SFR_XDATA = 0x7000;
// Flash size in KB by bits 6-4 of the first chip information byte (others: 256).
inline constexpr std::array<std::uint32_t, 4> kKoralV2FlashKb = {16, 32, 64, 128};
// First revisions: by (memory control >> 5) & 6; 4 and 6 keep the size.
inline constexpr std::array<std::uint32_t, 4> kKoralV2Rev1FlashKb = {32, 64, 128, 256};
// Chips that read their sizes at reset without the first-revision rules: flash size in KB by bits
// 6-4 of the first chip information byte, and the size for every other value.
inline constexpr std::array<std::uint32_t, 4> kKoral6542FlashKb = {16, 32, 64, 128};
inline constexpr std::uint32_t kKoral6542FlashKbOther = 256;
inline constexpr std::array<std::uint32_t, 3> kKoral6541FlashKb = {16, 32, 64};
inline constexpr std::uint32_t kKoral6541FlashKbOther = 96;
