#pragma once
// The radio-SoC packet RX and TX panels: the reference panels (controls, records, statistics,
// dump, worker) with this family's registers, previews, limits and board side. The chip has no
// RF FIFO: a worker arms one reception by DMA, strobes SRX and polls the receive buffer every
// millisecond; a sender hands each packet to the transmit buffer and strobes STX. Every run starts
// with the debug reset and the clock set-up and ends with SIDLE from the worker itself.
#include <array>
#include <cstdint>

#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"

class CPluginMainDlg;

class CRadioSocPacketRxPanel : public CPacketRxPanel {
    Q_OBJECT
public:
    CRadioSocPacketRxPanel(CPluginMainDlg* mainDlg, QWidget* parent);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;

protected:
    vnt::pkt::RegisterWrites StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const override;
    bool CalibratesAtStart(std::uint16_t, int) const override { return false; }
    void StartOnBoard(const vnt::pkt::PacketJob& job) const override;
    // Arms one reception, SRX, then the receive buffer every millisecond until a frame, a stop or
    // the board's loss.
    vnt::pkt::ReceivedFrame ReceiveStep(const vnt::pkt::PacketJob& job, std::uint8_t* buffer) override;
    void StopOnBoard(const vnt::pkt::TestDevice& device) const override;

private:
    std::array<std::uint8_t, 6> values_{};
};

class CRadioSocPacketTxPanel : public CPacketTxPanel {
    Q_OBJECT
public:
    CRadioSocPacketTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;

protected:
    vnt::pkt::RegisterWrites StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const override;
    bool CalibratesAtStart(std::uint16_t, int) const override { return false; }
    int PauseMs(std::uint16_t chipId, double dataRateKBaud, int packetLength) const override;
    std::uint32_t EndPauseMs() const override { return 0; }
    std::vector<std::uint8_t> BuildPacket(const CPacketTxSettings& s) const override;
    void StartOnBoard(const vnt::pkt::PacketJob& job) const override;
    // The packet to the transmit buffer, then STX; a packet the chip interface did not take is
    // not sent.
    bool TransmitStep(const vnt::pkt::TestDevice& device, const std::vector<std::uint8_t>& packet,
                      int channel) const override;
    void StopOnBoard(const vnt::pkt::TestDevice& device) const override;

private:
    std::array<std::uint8_t, 6> values_{};
};
