#pragma once
// What the simple test panels need of the window and of the Normal View they sit in. The window's
// adapter forwards to the main dialog, its chip-access object and the Normal View page.
#include <cstdint>
#include <functional>
#include <string>

class ISimpleTestHost {
public:
    virtual ~ISimpleTestHost() = default;

    virtual std::uint32_t GetChipId() const = 0;
    virtual std::string GetChipName() const = 0;
    // The window's UI state and the status panel's test mode (1 simple RX, 2 simple TX).
    virtual void SetUIState(int state) = 0;
    virtual void SetTestMode(int mode) = 0;

    // The chip, through the window's chip access; nothing happens without one.
    virtual void ResetChip() = 0;
    virtual void WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual void Strobe(std::uint32_t command) = 0;
    virtual void WritePaTable(const std::uint8_t table[8]) = 0;
    virtual void SetUnbufferedRx(int dataFormat) = 0;
    virtual void SetUnbufferedTx(int dataFormat) = 0;
    // The short pauses between set-up and calibration.
    virtual void Pause(std::uint32_t ms) = 0;
    // Runs a chip sequence (a start's reset, set-up, pauses, calibration and strobe into RX or TX;
    // a stop's strobe) through the chip calls above, then `done` on the window's thread. In a window
    // it runs away from the window's thread while the window takes no input; false when it cannot
    // start because another sequence still runs.
    virtual bool RunSequence(std::function<void()> sequence, std::function<void()> done = {}) = 0;
    // A stop's strobe, then `ended` on the window's thread: it follows a sequence or command that
    // runs now, and the test ends even when the strobe cannot be sent.
    virtual void RunStop(std::uint32_t strobe, std::function<void()> ended) = 0;

    // The Normal View: recalculation with the chip's optimised values and redisplay (which asks the
    // active test panel for its registers and preview); its register list (null while the
    // settings are not supported), its 29-byte register block with the registers' addresses, its
    // PATABLE bytes, the chip revision of its record and its VCO calibration.
    virtual void RecalculateAndDisplay() = 0;
    virtual const std::uint8_t* GetRegisterList() const = 0;
    virtual const std::uint8_t* GetRegisterBlock() const = 0;
    virtual const std::uint8_t* GetRegisterBlockAddresses() const = 0;
    virtual const std::uint8_t* GetPaTable() const = 0;
    virtual int GetRevision() const = 0;
    virtual void CalibrateVco() = 0;
};
