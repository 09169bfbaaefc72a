/*
 * Runs the packet RX and TX tests on the chip, on top of the shared test panels. PrepareRegisters
 * lets the shared checks run and then puts this family's values into values_, which the preview
 * and StartWrites use, so it has to come first. StartWrites collects the register writes, and
 * StartOnBoard applies those it finds in the job. ReceiveStep and TransmitStep then handle one
 * packet per call, and StopOnBoard strobes the radio to idle.
 */
#include "plugins/radio-soc/ui/packettests/socpackettests.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <span>

#include "framework/controls/coloredit.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/settings/panelregisters.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "plugins/radio-soc/ui/packettests/socpackets.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

using namespace vnt::radiosoc;
using vnt::pkt::PacketJob;
using vnt::pkt::ReceivedFrame;
using vnt::pkt::RegisterWrites;
using vnt::pkt::TestDevice;

namespace {

constexpr std::uint32_t kStrobeSrx = 2;
constexpr std::uint32_t kStrobeStx = 3;
constexpr std::uint32_t kStrobeSidle = 4;
// The receive buffer's in/out length: a 255-byte frame with its length byte and two status bytes.
constexpr std::uint32_t kRxFrameMax = 258;

const CNormalViewPage* SocNormalView(const CPluginMainDlg* mainDlg)
{
    return dynamic_cast<const CNormalViewPage*>(mainDlg != nullptr ? mainDlg->NormalView() : nullptr);
}

RegisterWrites SetupOf(const CNormalViewBase& page, const std::array<std::uint8_t, 6>& values, RegisterWrites own)
{
    const auto* nv = dynamic_cast<const CNormalViewPage*>(&page);
    // Without the page there is no register block to start from, so the list of writes is empty.
    if (nv == nullptr)
        return {};
    // FSCAL1 is written; these chips have no FIFOTHR.
    return vnt::pkt::PacketTestSetup(nv->GetRegisterBlock(), nv->Profile().blockAddress.data(), values[0], values[1],
                                     std::move(own), true, false);
}

// Debug reset, clock set-up and the set-up writes; only the clock set-up with "Manual init".
void StartTest(const PacketJob& job, const std::function<bool()>& stopping)
{
    CChipAccess& chip = *job.device.chip;
    // The reset comes first, since it would discard register writes made before it. Without a
    // record it is skipped and the rest still runs.
    if (!job.manualInit && job.device.record != nullptr)
        DebugReset(chip, *job.device.record);
    RunClockSetUpOn(chip, stopping);
    if (!job.manualInit)
        WriteSetUpOn(chip, job.writes, job.pa);
}

// The shared checks' outcome (field colours and messages are theirs) with this family's values.
bool Adopt(CPluginPanel& panel, bool valid, const PanelRegisters& p, std::array<std::uint8_t, 6>& values)
{
    // Taken over even when a check failed, so the preview can show the calculated values; a null
    // registerList marks them as not to be used.
    values = p.values;
    valid = valid && p.valid;
    // Replaces whatever list the shared check left. It points at the array passed in, which
    // therefore has to be the panel's own member and not a local.
    panel.registerList = valid ? values.data() : nullptr;
    panel.registerListSize = valid ? p.size : 0;
    return valid;
}

bool InList(std::span<const std::uint16_t> list, std::uint32_t address)
{
    // Address 0 never counts as a listed register, even if the list holds a 0, so
    // IsOutsideRegisterList(0) is true.
    return address != 0 && std::find(list.begin(), list.end(), address) != list.end();
}

} // namespace

// ---- Packet RX ----

CRadioSocPacketRxPanel::CRadioSocPacketRxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
    : CPacketRxPanel(mainDlg, parent)
{
    // setText would otherwise emit the change signals while the panel is still being built.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(PacketCountEdit()), static_cast<QLineEdit*>(PacketLengthEdit())})
        edit->blockSignals(true);
    PacketCountEdit()->setText(QStringLiteral("5"));
    PacketLengthEdit()->setText(QStringLiteral("255"));
    for (QLineEdit* edit : {static_cast<QLineEdit*>(PacketCountEdit()), static_cast<QLineEdit*>(PacketLengthEdit())})
        edit->blockSignals(false);
    Help()->Add(CrcBox(), QStringLiteral("Enable CRC checking (the transmitting device must also enable CRC)."));
    vnt::pkt::AddHelp(Help(), PacketLengthEdit(),
                      "The maximum packet size. The default value (255) should always be used.");
}

bool CRadioSocPacketRxPanel::PrepareRegisters()
{
    // The shared check runs first; Adopt joins its verdict with this family's, and either one can
    // fail the input.
    const bool valid = CPacketRxPanel::PrepareRegisters();
    const CNormalViewPage* nv = SocNormalView(MainDlg());
    // Works on the record that SaveSettings gives. Without a Normal View page the data rate is
    // passed as 0.0.
    return Adopt(*this, valid, PacketRxRegisters(SaveSettings(), nv != nullptr ? nv->Entered().dataRate : 0.0),
                 values_);
}

void CRadioSocPacketRxPanel::ShowRegisterPreview()
{
    vnt::pkt::SetPreviewText(StatisticsBox(), PacketRxPreview(values_));
}

bool CRadioSocPacketRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(kPacketRxList, address);
}

RegisterWrites CRadioSocPacketRxPanel::StartWrites(const CNormalViewBase& page, std::uint16_t) const
{
    // Uses values_ as PrepareRegisters last left them; the record is not read again here.
    return SetupOf(page, values_, PacketRxOwnWrites(values_));
}

void CRadioSocPacketRxPanel::StartOnBoard(const PacketJob& job) const
{
    StartTest(job, [this] { return IsStopped(); });
}

ReceivedFrame CRadioSocPacketRxPanel::ReceiveStep(const PacketJob& job, std::uint8_t* buffer)
{
    const TestDevice& d = job.device;
    // A null buffer and a length of 0 tell the arming call apart from the polls below. It has to
    // come before SRX so that the first bytes received already have a place to go.
    std::uint32_t none = 0;
    d.chip->ReadRxFifo(nullptr, &none); // arms the receive DMA for one variable-length packet
    d.chip->Strobe(kStrobeSrx);
    std::array<std::uint8_t, kRxFrameMax> raw{};
    std::uint32_t n = 0;
    for (;;) {
        // The length goes in as the buffer's size and comes back as the bytes delivered, 0 while
        // no frame is there, so it has to be set again before each poll.
        n = kRxFrameMax;
        d.chip->ReadRxFifo(raw.data(), &n);
        if (n != 0)
            break;
        // Asked after an empty poll, so a frame that has already arrived is still returned when a
        // stop is requested.
        if (IsStopped() || d.BoardLost())
            return {};
        // Spaces the polls out instead of spinning; a stop request cuts the pause short.
        vnt::pkt::WaitMsUnless(1, [this] { return IsStopped(); });
    }
    // The bound keeps the decoder inside raw whatever length comes back. A 255-byte packet fills
    // it exactly: 1 + 255 + 2 = 258, which leaves a body of 255 bytes.
    const RxFrame f = DecodeRxFrame(raw.data(), static_cast<int>(std::min(n, kRxFrameMax)));
    ReceivedFrame r;
    // A frame too short for status bytes also counts as a CRC error, because crcOk then stays
    // false.
    r.outcome = f.crcOk ? vnt::pkt::RxOutcome::Good : vnt::pkt::RxOutcome::CrcError;
    r.rssi = f.rssi;
    // A longer body is cut to kBufferSize, so the caller's buffer needs room for that many bytes.
    // The address byte is part of the length when address checking is on.
    r.length = static_cast<int>(std::min<std::size_t>(f.body.size(), kBufferSize));
    std::copy_n(f.body.begin(), r.length, buffer);
    return r;
}

void CRadioSocPacketRxPanel::StopOnBoard(const TestDevice& d) const
{
    d.chip->Strobe(kStrobeSidle);
}

// ---- Packet TX ----

CRadioSocPacketTxPanel::CRadioSocPacketTxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
    : CPacketTxPanel(mainDlg, parent)
{
    SetLimits({kMaxPacketLength, kTxTextLimit, kTxLoadedTextEnd});
    vnt::pkt::AddHelp(Help(), PacketLengthEdit(),
                      "The length of the transmitted packet. This value must be between 1 and 255.");
}

bool CRadioSocPacketTxPanel::PrepareRegisters()
{
    // Same order as in packet RX: the shared check, then this family's values through Adopt.
    const bool valid = CPacketTxPanel::PrepareRegisters();
    return Adopt(*this, valid, PacketTxRegisters(SaveSettings()), values_);
}

void CRadioSocPacketTxPanel::ShowRegisterPreview()
{
    vnt::pkt::SetPreviewText(StatusBox(), PacketTxPreview(values_));
}

bool CRadioSocPacketTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(kPacketTxList, address);
}

RegisterWrites CRadioSocPacketTxPanel::StartWrites(const CNormalViewBase& page, std::uint16_t) const
{
    return SetupOf(page, values_, PacketTxOwnWrites(values_));
}

int CRadioSocPacketTxPanel::PauseMs(std::uint16_t, double dataRateKBaud, int packetLength) const
{
    // The first argument is ignored: the pause depends on the data rate and the packet length
    // alone.
    return SocTxPauseMs(dataRateKBaud, packetLength);
}

std::vector<std::uint8_t> CRadioSocPacketTxPanel::BuildPacket(const CPacketTxSettings& s) const
{
    // Random and hex bytes are both handed over; the payload mode in the settings decides what
    // goes into the packet.
    return SocTxPacket(s, RandomBytes(), HexBytes());
}

void CRadioSocPacketTxPanel::StartOnBoard(const PacketJob& job) const
{
    StartTest(job, [this] { return IsStopped(); });
}

bool CRadioSocPacketTxPanel::TransmitStep(const TestDevice& d, const std::vector<std::uint8_t>& packet, int) const
{
    // In and out, as in ReceiveStep: first the size offered, then the number of bytes taken.
    auto length = static_cast<std::uint32_t>(packet.size());
    d.chip->WriteTxFifo(packet.data(), &length);
    // Nothing was taken, so STX is not strobed: the radio would start with no packet to send.
    if (length == 0)
        return false;
    // Strobed after the write, so that the packet is ready when the transmitter starts.
    d.chip->Strobe(kStrobeStx);
    return true;
}

void CRadioSocPacketTxPanel::StopOnBoard(const TestDevice& d) const
{
    d.chip->Strobe(kStrobeSidle);
}
