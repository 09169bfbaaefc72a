#pragma once
// Protocol facts of the packet radio family (QX7302, QX8203 and the transmitters) as the chip
// classes use them: SPI header bits, special addresses, FIFO and table sizes, the board's packet
// and PER requests, pipes and frame layouts.
#include <cstdint>

namespace vnt::chips::packet {

// SPI header byte: bits 0-5 address, bit 6 burst, bit 7 read.
constexpr std::uint8_t kAddressMask = 0x3F;
constexpr std::uint8_t kBurst = 0x40;
constexpr std::uint8_t kRead = 0x80;
constexpr std::uint8_t kReadBurst = kRead | kBurst;

constexpr std::uint8_t kFirstStatus = 0x30; // 0x30-0x3D read with the burst bit are status registers
constexpr std::uint8_t kLastConfig = 0x2F;
constexpr std::uint8_t kPaTable = 0x3E;
constexpr std::uint8_t kFifo = 0x3F;
constexpr std::uint8_t kVersionHeader = 0xF1; // VERSION
constexpr std::uint8_t kTxBytesHeader = 0xFA; // TXBYTES
constexpr std::uint8_t kRxBytesHeader = 0xFB; // RXBYTES
constexpr std::uint8_t kByteCountMask = 0x7F; // bit 7 of TXBYTES/RXBYTES is the under/overflow flag

constexpr std::uint8_t kStrobeReset = 0x30; // SRES

constexpr std::uint32_t kFifoSize = 64;
constexpr std::uint32_t kPaTableSize = 8;

// SPI transfer modes.
constexpr std::uint32_t kModeStream1 = 1; // one header byte, then the data
constexpr std::uint32_t kModeItem1x1 = 5; // items of one header and one data byte

// A register read that did not happen reads as a floating bus.
constexpr std::uint8_t kReadFailed = 0xFF;

// Versions that tell the QX8203 variants apart.
constexpr std::uint8_t kVersionQx8214 = 4;
constexpr std::uint8_t kVersionQx8209 = 5;

// Board-run packets and PER.
constexpr std::uint8_t kReqWritePage = 0xC1;
constexpr std::uint8_t kReqReadPage = 0xC2;
constexpr std::uint8_t kReqPacketRx = 0xCD;
constexpr std::uint8_t kReqPerConfig = 0xCE;
constexpr std::uint8_t kPacketInEndpoint = 0x82;
constexpr std::uint8_t kPacketOutEndpoint = 0x02;
constexpr std::uint8_t kPerInEndpoint = 0x82;
constexpr std::uint32_t kPacketWriteTimeoutMs = 5000;
constexpr std::uint32_t kReceiveNowTimeoutMs = 10;
constexpr std::uint32_t kPerStatusTimeoutMs = 10;
constexpr std::uint32_t kModeChangeWaitMs = 100;

// StartPacketRx wIndex bits.
constexpr std::uint16_t kRxAlways = 0x10;
constexpr std::uint16_t kRxChannelGiven = 0x04;
constexpr std::uint16_t kRxEndless = 0x08;
constexpr std::uint16_t kRxMany = 0x01;
constexpr std::uint16_t kCountEndless = 0xFFFF;

// TransmitPacket control byte bits.
constexpr std::uint8_t kTxFrame = 0x01;
constexpr std::uint8_t kTxWordA = 0x02;
constexpr std::uint8_t kTxWordB = 0x0C;
constexpr std::uint8_t kTxChannel = 0x30;

// Received frame: u32 result (big-endian), length L, L data bytes, RSSI, status (bit 7 CRC OK).
constexpr std::uint32_t kMaxFrame = 270;
constexpr std::uint32_t kFrameHeader = 5;
constexpr std::uint32_t kFrameTrailer = 2;
constexpr std::uint8_t kCrcOk = 0x80;

// The board flash page holding the PER presets: 14 records of 34 bytes.
constexpr std::uint16_t kPresetPage = 0x1D;
constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kPresetTableSize = 476;
constexpr std::uint32_t kPresetSize = 34;
constexpr std::uint32_t kPresetMode = 0xFFFFFFFF; // board mode while the page is rewritten
constexpr std::uint32_t kModePer = 3;

// PER status report on the PER pipe.
constexpr std::uint32_t kPerReadSize = 64;
constexpr std::uint32_t kPerReportSize = 31;

} // namespace vnt::chips::packet
