/*
 * Builds the command strobe buttons from one constant table and arranges them in a grid. The
 * table's order is the only link between a strobe and its button: the same index selects the
 * entry, the button and the grid cell, and is what withTip receives. The constructor has to create
 * the buttons before Layout or SetEnabled can reach them.
 */
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592strobes.h"

namespace vnt::qx6592 {

// Reordering entries moves buttons on the page and changes what each index passed to Button or
// withTip means. The size must stay equal to kCount, which bounds the loops.
const std::array<StrobeButton, 17> kStrobeButtons = {{
    {6157, "STXCAL", 0x41,
     "Enable and calibrate frequency synthesizer for TX;\r\nGo from RX / TX to a wait state where only the "
     "synthesizer is running."},
    {6158, "SRXON", 0x42, "Calibrate and enable RX\r\n"},
    {6179, "STXON", 0x43, "Calibrate and enable TX\r\n. Or only enable TX if STXCAL already performed."},
    {6178, "STXONCCA", 0x44, "If CCA indicates a clear channel:\r\n   Enable calibration, then TX."},
    {6165, "SRFOFF", 0x45, "Disable RX/TX and frequency synthesizer"},
    {6183, "SIBUFEX", 0x03, "Execute command loaded in command buffer."},
    {6184, "SSAMPLECCA", 0x04, "Update the SAMPLED_CCA field in FSMSTAT1 register."},
    {6162, "SXOSCOFF", 0x46, "Turn off the crystal oscillator and RF"},
    {6160, "SFLUSHRX", 0x47, "Flush the RX FIFO."},
    {6161, "SFLUSHTX", 0x48, "Flush the TX FIFO."},
    {6176, "SACK", 0x49, "Send acknowledge frame, with pending field cleared"},
    {6163, "SACKPEND", 0x4A, "Send acknowledge frame, with pending field set"},
    {6172, "SNACK", 0x4B, "Used in RX to avoid acknowledging current packet."},
    {6182, "SRXMASKBITSET", 0x4C, "Set bit 13 in RXENABLE register."},
    {6167, "SRXMASKBITCLR", 0x4D, "Clear bit 13 in RXENABLE register."},
    {6164, "SXOSCON", 0x40, "Turn on the crystal oscillator. Must be executed after SRES to start the oscillator."},
    {6064, "SRES", 0x0F, "Resets the QX6592 with the SRES strobe command."},
}};

CStrobeButtons::CStrobeButtons(QWidget* parent, bool (*withTip)(int index))
{
    for (int i = 0; i < kCount; ++i) {
        const StrobeButton& s = kStrobeButtons[static_cast<std::size_t>(i)];
        // The parent widget owns the button; buttons_ only refers to it.
        auto* b = new QPushButton(QString::fromLatin1(s.caption), parent);
        // The id makes the name, so STXCAL becomes "strobe6157".
        b->setObjectName(QStringLiteral("strobe%1").arg(s.id));
        if (withTip(i))
            b->setToolTip(QString::fromLatin1(s.help));
        buttons_[static_cast<std::size_t>(i)] = b;
    }
}

void CStrobeButtons::Layout(int x, int y, int width)
{
    // Integer division: a width of 325 gives 40-pixel buttons and leaves 5 pixels free at the
    // right. Index 16 falls in column 0 of the third row, 40 pixels below y.
    const int w = width / 8;
    for (int i = 0; i < kCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(x + (i % 8) * w, y + (i / 8) * 20, w, 20);
}

void CStrobeButtons::SetEnabled(bool enabled)
{
    for (QPushButton* b : buttons_)
        b->setEnabled(enabled);
}

} // namespace vnt::qx6592
