/*
 * Builds the command strobe buttons from one table and places them as a grid. A click names the
 * button's command as the window's last one, then hands the window a write of 0 to the strobe's
 * address. CStrobeButtons is no widget itself: the buttons belong to the parent passed in, and the
 * pointers kept here serve for layout and enabling, so they are usable only while that parent
 * lives.
 */
#include "plugins/ieee802154-transceiver/ui/pages/qx6559strobes.h"

#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

// Table order is screen order: entries 0 to 6 fill the upper row and 7 to 13 the lower. The id
// only goes into the object name, while the address is what a click writes. The '&' in a caption
// marks the keyboard mnemonic.
const std::array<StrobeButton, 14> kStrobeButtons = {{
    {6055, "S&XOSCON", 0x01, "Turn on the crystal oscillator (set XOSC16M_PD = 0 and BIAS_PD = 0)"},
    {6057, "STXCAL", 0x02,
     "Enable and calibrate frequency synthesizer for TX;\r\nGo from RX / TX to a wait state where only the synthesizer "
     "is running."},
    {6058, "SRXON", 0x03, "Enable RX\r\n"},
    {6063, "STXON", 0x04,
     "Enable TX after calibration (if not already performed).\r\nStart TX in-line encryption if SPI_SEC_MODE not 0"},
    {6059, "STXONCCA", 0x05,
     "If CCA indicates a clear channel:\r\n   Enable calibration, then TX.\r\n   Start in-line encryption if "
     "SPI_SEC_MODE not 0\r\nelse\r\n   do nothing"},
    {6060, "SRFOFF", 0x06, "Disable RX/TX and frequency synthesizer"},
    {6061, "SXOSCOFF", 0x07, "Turn off the crystal oscillator and RF"},
    {6064, "SFLUSHRX", 0x08,
     "Flush the RX FIFO buffer and reset the demodulator.\r\nAlways read at least one byte from the RXFIFO before "
     "issuing the SFLUSHRX command strobe"},
    {6066, "SFLUSHTX", 0x09, "Flush the TX FIFO buffer"},
    {6068, "SACK", 0x0A, "Send acknowledge frame, with pending field cleared"},
    {6070, "SACKPEND", 0x0B, "Send acknowledge frame, with pending field set"},
    {6073, "SRXDEC", 0x0C, "Start RXFIFO in-line decryption / authentication (as set by SPI_SEC_MODE)"},
    {6077, "STXENC", 0x0D,
     "Start TXFIFO in-line encryption / authentication (as set by SPI_SEC_MODE),\r\nwithout starting TX"},
    {6082, "SAES", 0x0E,
     "AES Stand alone encryption strobe. SPI_SEC_MODE is not required to be 0,\r\nbut the encryption module must be "
     "idle. If not, the strobe is ignored"},
}};

QString CommandText(const QPushButton* button)
{
    // Works on a copy, so the button keeps its mnemonic: "S&XOSCON" gives "SXOSCON".
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text;
}

CStrobeButtons::CStrobeButtons(CPluginMainDlg* window, QWidget* parent)
{
    for (std::size_t i = 0; i < kStrobeButtons.size(); ++i) {
        const StrobeButton& s = kStrobeButtons[i];
        auto* b = new QPushButton(QString::fromLatin1(s.caption), parent);
        b->setObjectName(QStringLiteral("strobe%1").arg(s.id));
        b->setToolTip(QString::fromLatin1(s.help));
        // The button is also the connection's context, so the connection ends with it. The window
        // is held as a plain pointer and must outlive the buttons.
        QObject::connect(b, &QPushButton::clicked, b, [window, b, address = s.address] {
            // Set before the command is handed over, so the name does not depend on how the write
            // turns out.
            window->SetLastCommand(CommandText(b).toStdString());
            window->RunRegisterCommand([address](CChipAccess& chip) { chip.WriteRegister(address, 0); });
        });
        buttons_[i] = b;
    }
}

void CStrobeButtons::Layout(int x, int y, int width)
{
    // Integer division can leave up to 6 px unused at the right: a width of 705 gives 100 px
    // buttons and 5 px over. Button 9 then lands in column 2, row 1, at x + 200 and y + 20.
    const int w = width / 7;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const int column = static_cast<int>(i % 7);
        const int row = static_cast<int>(i / 7);
        buttons_[i]->setGeometry(x + column * w, y + row * 20, w, 20);
    }
}

void CStrobeButtons::SetEnabled(bool enabled)
{
    for (QPushButton* b : buttons_)
        b->setEnabled(enabled);
}

} // namespace vnt::qx6559
