/*
 * Tests script the answers through the public fields, let the code under test call the radio, and
 * then compare calls with the expected sequence. Most methods only add their name, some with
 * arguments, and report 1 for success. Both packet calls share one scripted frame, and register
 * reads return values computed from the address, so misplaced bytes are noticeable.
 */
#pragma once
// A probe board's radio for tests of the plug-in's adapters and window.
#include <cstring>
#include <string>
#include <vector>

#include "boards/probe/toralradio.h"

namespace vnt::test {

// A radio that answers from a script and notes what it was asked.
class FakeRadio : public CToralRadio {
public:
    std::vector<std::string> calls;
    std::vector<std::uint8_t> frame; // what the next packet call puts into the caller's buffer
    // Independent of frame.size(), so a test can report a length that differs from the bytes
    // delivered.
    long frameLength = 0;            // the length it reports
    int packetResult = 1;

    int HaltCpu(long* state) override
    {
        calls.push_back("HaltCpu");
        *state = 7;
        return 1;
    }
    int Reset() override { return Note("Reset"); }
    int ReadRegister(std::uint32_t a) override
    {
        Note("ReadRegister");
        // The value depends on the address: register 0x10 reads as 0x11.
        return static_cast<int>(a + 1);
    }
    int WriteRegister(std::uint32_t, std::uint32_t) override { return Note("WriteRegister"); }
    int ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint8_t* buffer) override
    {
        Note("ReadRegisterRange " + std::to_string(first) + ".." + std::to_string(last));
        // Both ends are included. A read of 2..4 stores 0x82, 0x83 and 0x84 at buffer positions 0
        // to 2.
        for (std::uint32_t a = first; a <= last; ++a)
            buffer[a - first] = static_cast<std::uint8_t>(0x80 + a);
        return 1;
    }
    int WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint8_t* buffer) override
    {
        // The range is inclusive, hence the + 1: registers 2..4 copy three bytes. Each call
        // replaces the previous content.
        written.assign(buffer, buffer + (last - first + 1));
        return Note("WriteRegisterRange");
    }
    int Strobe(std::uint32_t) override { return Note("Strobe"); }
    int PreparePacketMode() override { return Note("PreparePacketMode"); }
    int TransmitPacket(const std::uint8_t*, std::uint32_t length, std::uint32_t channel) override
    {
        return Note("TransmitPacket " + std::to_string(length) + " " + std::to_string(channel));
    }
    int StartPacketRx(std::uint32_t channel) override { return Note("StartPacketRx " + std::to_string(channel)); }
    int ReceivePacketNow(std::uint32_t, std::uint8_t* buffer, long* length) override
    {
        // The caller's length must be logged before Packet() overwrites it with the scripted one.
        Note("ReceivePacketNow " + std::to_string(*length));
        return Packet(buffer, length);
    }
    int FetchPacket(std::uint8_t* buffer, long* length) override
    {
        Note("FetchPacket");
        return Packet(buffer, length);
    }
    int ResetChip() override { return Note("ResetChip"); }
    int WritePaTable(const std::uint8_t*) override { return Note("WritePaTable"); }
    int ReadPaTable(std::uint8_t*) override { return Note("ReadPaTable"); }
    int ReadRxFifo(std::uint8_t*, long*) override { return Note("ReadRxFifo"); }
    int WriteTxFifo(const std::uint8_t*, long*) override { return Note("WriteTxFifo"); }
    int SetTxPinsA() override { return Note("SetTxPinsA"); }
    int SetTxPinsB() override { return Note("SetTxPinsB"); }
    int SetRxPinsA() override { return Note("SetRxPinsA"); }
    int SetRxPinsB() override { return Note("SetRxPinsB"); }
    int GetHwVersion(std::uint8_t* v) override
    {
        // The call is logged even when hwVersionOk is false; the caller then gets version 0 and
        // result 0.
        Note("GetHwVersion");
        *v = hwVersionOk ? 0x10 : 0;
        return hwVersionOk ? 1 : 0;
    }
    // Leaves no entry in calls, so cancelling does not disturb an expected sequence.
    void CancelReceive() override {}

    std::vector<std::uint8_t> written;
    bool hwVersionOk = true;

private:
    // Returns 1 so that a method can log and report success in one statement.
    int Note(std::string c)
    {
        calls.push_back(std::move(c));
        return 1;
    }
    // Copies the whole frame whatever length the caller passed in, so the buffer must have room
    // for frame.size() bytes. The data and length are written even when packetResult signals
    // failure.
    int Packet(std::uint8_t* buffer, long* length)
    {
        std::memcpy(buffer, frame.data(), frame.size());
        *length = frameLength;
        return packetResult;
    }
};

} // namespace vnt::test
