#pragma once
// What a chip object does around an activity the board runs on its own: load the chip's flash from
// an image when it differs, put the board into a mode, release the chip from debug reset,
// configure, start and stop the board's activity, and read the timestamped records the board then
// streams on its single bulk IN pipe. The order of the virtual operations is a contract with the
// plug-ins.
#include <array>
#include <cstdint>

#include "boards/debug/koraldebugif.h"

class CKoralEb;
class CKoralPipe;
class CHexImage;

// Results of ReadRecord besides a pipe error code.
inline constexpr int KORAL_RECORD_OK = 0;
inline constexpr int KORAL_RECORD_NO_DATA = 1;
inline constexpr int KORAL_RECORD_INCOMPLETE = 2;

// Record types of the stream.
inline constexpr std::uint8_t KORAL_RECORD_TIMED = 0;
inline constexpr std::uint8_t KORAL_RECORD_TIME_HIGH = 1;
// Made by the PC for a record it cannot take (longer than the largest accepted body, or too short
// to hold its time).
inline constexpr std::uint8_t KORAL_RECORD_REFUSED = 9;

class CKoralDebugChannel {
public:
    CKoralDebugChannel() = default;
    CKoralDebugChannel(const CKoralDebugChannel&) = delete;
    CKoralDebugChannel& operator=(const CKoralDebugChannel&) = delete;

    // The pipe belongs to the board: nothing to free.
    virtual ~CKoralDebugChannel() = default;
    virtual BOOL ProgramIfChanged(CHexImage* image, ProgressFunc progress);
    virtual BOOL SetModeAndWait(std::uint8_t mode);
    virtual BOOL ResetChip();
    virtual BOOL Configure(std::uint8_t selector, const void* data, std::uint32_t length);
    virtual BOOL Start(std::uint8_t startParam, std::uint32_t maxRecordLength);
    virtual BOOL Stop();
    // data must hold maxRecordLength + 4 bytes.
    virtual int ReadRecord(std::uint8_t* type, std::uint32_t* length, std::uint8_t* data, std::uint32_t timeoutMs);
    virtual CKoralEb* GetEb() = 0;
    virtual CKoralDebugIf* GetDebugIf() = 0;

    // Largest record body Start accepts: an incomplete record plus one pipe read must fit the buffer.
    static constexpr std::uint32_t kMaxRecordLength = 4093;
    static constexpr std::uint32_t kBufferSize = 8192;
    static constexpr std::uint32_t kReadSize = 4096;
    // Mode polls of SetModeAndWait and ProgramIfChanged.
    static constexpr int kModePolls = 10;
    static constexpr std::uint32_t kModePollMs = 50;

    std::uint32_t LastTimestamp() const { return lastTimestamp; }
    std::uint32_t TimestampHigh() const { return timestampHigh; }

protected:
    // The 64-bit time of a 32-bit board time, counting wraps of the board's counter.
    std::uint64_t ExtendTimestamp(std::uint32_t t);
    // One record from the buffered bytes; false when they do not hold a whole one.
    bool ParseRecord(std::uint8_t* type, std::uint32_t* length, std::uint8_t* data);
    BOOL WaitForMode(std::uint8_t mode);

    CKoralPipe* inPipe = nullptr;
    std::uint32_t maxRecordLength = 0;
    std::uint32_t lastTimestamp = 0;
    std::uint32_t timestampHigh = 0;
    std::array<std::uint8_t, kBufferSize> recordBuffer{};
    std::uint32_t filled = 0;
    std::uint32_t readPos = 0;
    std::uint32_t available = 0;
};
