/*
 * Turns a control id or a tab index into the tooltip text the Normal View shows, and formats the
 * tips that name a field's closest reachable value. The long texts are constants here, and a
 * lookup converts the one it needs to a new QString. An unknown id or index gives an empty string,
 * which the page's mouse help takes as "show no tip". The input filter at the end keeps no state
 * of its own: it works on the tip and the event it is given.
 */
#include "plugins/subghz/ui/normalview/normalviewhelp.h"

#include <QKeyEvent>

#include "framework/controls/tooltipctrlex.h"
#include "platform/fileio.h"

namespace vnt::normalview {
namespace {

// Said under every field whose useful range the crystal's stability narrows.
constexpr const char* kCrystalNote =
    "Note:\r\nThe crystal stability has an influence on the maximum data rate and frequency separation that can "
    "be used to stay in the pass-band of the programmable internal IF filter bandwidth";

// Ends without a line break, because HelpText may append the temperature paragraph directly to it.
constexpr const char* kPresetHelp =
    "Allows fast preferred setting of predefined key RF parameters.\r\n\r\n Optimization:The settings can be "
    "optimized for sensitivity or current consumption.\r\nThe difference between the two can be seen in the "
    "register MDMCFG2.\r\nThe field DEM_DCFILT_OFF = 1 gives a slightly lower current consumption at the cost of "
    "reduced sensitivity.\r\nIf nothing is given in the field, the settings will be optimized for sensitivity.";

// Brings its own blank line at the start, since it is joined to kPresetHelp with nothing in
// between.
constexpr const char* kPresetTemperatureHelp =
    "\r\n\r\n\"0 - 85 C\": The settings are limited to the temperature range of 0 to 85 Celsius degree. See Data "
    "Sheet for further details.";

constexpr const char* kChannelSpacingHelp =
    "Distance in kHz between each applied RF frequency.\r\nWhen changing the channel spacing, then RF frequency "
    "entry is\r\nupdated accordingly.\r\n\r\nImportant:\r\nPlease note that this parameter links directly to the "
    "MDMCFG0/1-\r\nregisters; channelspacing above 405 kHz requires changes to the\r\nFREQ registers or making "
    "multiple CHANNR steps. The preferred\r\nQX8203/QX8214 settings for e.g. [76.8 kBaud] recommends a channel "
    "spacing\r\nof ~199 kHz and a corresponding [RX filterbandwidth] of 232 kHz\r\n([MDMCFG4.CHANBW_M]+"
    "[MDMCFG4.CHANBW_E]). In this\r\nparticular case the [RX filterbandwidth] obviously covers several\r\nbase "
    "channels and thus somewhat implies an inconsistency. However,\r\nthe current Vantrel\u00ae04 Studio "
    "implementation suggests that your\r\napplication should apply multiple CHANNR steps for each logical\r\n"
    "channel step.";

// Indexed by test tab: 0 and 1 are the simple RX and TX tests, 2 and 3 the packet RX and TX tests,
// 4 the PER test. The order has to match the tab numbers in CreateTestPanel, or a tab would show
// another test's help.
constexpr const char* kTestTabHelp[] = {
    "Puts the RF transceiver in RX mode to receive a data stream.\r\n\r\nImportant:\r\nTurn off status polling; "
    "[Settings]->[Polling interval]->[Never]\r\nwhen actively interfacing/measuring the GDOx pins/signals!",
    "Puts the RF transceiver in TX mode and outputs RF carrier signal.\r\n\r\nImportant:\r\nTurn off status "
    "polling; [Settings]->[Polling interval]->[Never]\r\nwhen actively interfacing/measuring the GDOx "
    "pins/signals!",
    "The transceiver will attempt to receive a series of packets.\r\nPacket statistics will appear to the right "
    "when the first packet has been received.\r\n\r\nImportant:\r\nSome register values will be forced by the FW "
    "operating on the Vantrel0xEB board.\r\nThese values will be indicated in the window at the right side.\r\n"
    "See User Manual for further details.",
    "The transceiver will attempt transmit a series of packets, at an adaptive\r\nrate, depending on the overall "
    "packetsize. Packet statistics will appear to\r\nthe right when the first packet has been received.\r\n\r\n"
    "Important:\r\nSome register values will be forced by the FW operating on the Vantrel0xEB board.\r\nThese "
    "values will be indicated in the window at the right side.\r\nSee User Manual for further details.",
    "This is the same as the stand-alone Vantrel\u00ae04EB PER test\r\ndescribed in the Vantrel\u00ae04DK User "
    "Manual. However, instead\r\nof using the Vantrel\u00ae04EB joystick to navigate through a menu,\r\nall "
    "parameters are remote set/configured from Vantrel\u00ae Studio.\r\nVantrel\u00ae04EB Preset 3 (stored in the "
    "Vantrel\u00ae04EB FLASH)\r\nwill be overwritten by the new selected Vantrel\u00ae Studio settings,\r\nso even "
    "if the Vantrel\u00ae04EB is disconnected from Vantrel\u00ae Studio,\r\nit is still possible to run the "
    "Vantrel\u00ae04 PER test in stand-alone mode\r\nwith other settings than the ones pre-defined in the "
    "Vantrel\u00ae04EB-\r\nfirmware. As with the stand-alone Vantrel\u00ae04EB PER-tester, the\r\nslave unit "
    "should be started before the master unit.\r\n\r\nImportant:\r\nSome register values will be forced by the FW "
    "operating on the Vantrel04EB board.\r\nThese values will be indicated in the window at the right side.\r\n"
    "See User Manual for further details.",
};

// Indexed by side tab, in the order the page adds them: the register tab first, the components tab
// second.
constexpr const char* kSideTabHelp[] = {
    "This view represents the calculated register values based\r\non RF parameter inputs (RF frequency, data "
    "rate, etc.).",
    "This view displays a reference chip layout.",
};

// Decodes as UTF-8 because some constants hold the registered sign, which takes two bytes in that
// encoding. Read as Latin-1 it would come out as two characters.
QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

// Joins the two texts without a separator, so the text passed in has to end with its own blank
// line, as those of the RX filter bandwidth, the deviation and the data rate do.
QString WithNote(const char* s)
{
    return Text(s) + Text(kCrystalNote);
}

} // namespace

// Works from ids and not from widgets, so the page first maps the control under the cursor to an
// id in HelpTextAt. The chip id matters for the preset list alone; the other texts are the same
// for each chip.
QString HelpText(int controlId, std::uint32_t chipId)
{
    switch (controlId) {
    case kIdRevision: return Text("This entry ensures register settings are consistent with chip revision.");
    case kIdCopy:
        return Text("Copies the register settings from Normal View and the\r\nactive test mode to Register View.");
    case kIdReset:
        return Text("Resets the chip and writes the register settings from Normal View and the active test mode to the "
                    "chip. Please note that that you do not have to push this button in order to run the tests below "
                    "(e.g. Simple RX). This action will not affect Register View, except for the 'Read value' field "
                    "(press the refresh button on the tool bar to update this value).");
    case kIdOutputPower: return Text("The output RF power in dBm is 10 log (P) where P is in mW.");
    case kIdRfFrequency:
        return Text(
            "The RF frequency is the center frequency in TX mode\r\nand the frequency to receive at in RX mode.");
    // Chip 0x7302 gets both paragraphs; another id, also the 0 that the host returns when there is
    // no device record, gets the first one.
    case kIdPresetList: return chipId == 0x7302 ? Text(kPresetHelp) + Text(kPresetTemperatureHelp) : Text(kPresetHelp);
    case kIdXtalFrequency:
        return Text(
            "Enter the crystal frequency between 26-27 MHz.\r\nDefault value on the reference design is 26 MHz.");
    case kIdRxFilterBandwidth:
        return WithNote("The RX channel filter selection should be selected so that\r\nthe occupied bandwidth stay "
                        "inside 80% of the RX filter.\r\n\r\n");
    case kIdDeviation:
        return WithNote("Frequency deviation when using FSK or ASK/OOK,\r\notherwhise this field represents phase "
                        "transition time.\r\n\r\n");
    case kIdDataRate: return WithNote("The data rate can be set between 1.2 - 500 kBaud.\r\n\r\n");
    case kIdChannelSpacing: return Text(kChannelSpacingHelp);
    case kIdChannelNumber:
        return Text("RF frequency channel number. The RF frequency entry\r\nis updated on channel number changes.");
    case kIdManchester: return Text("Enables/disables Manchester format.");
    case kIdModulation:
        return Text("The chip offers different modulation formats. OOK is a type of amplitude modulation used in "
                    "digital systems where the RF carrier is turned on and off in order to modulate the data.");
    case kIdPaRamping: return Text("Enables/disables RF output power (PA) ramping.");
    // Ids of the enum that have no text, such as kIdXtalAccuracy (6030) or kIdChannelSpin (6282),
    // end here.
    default: return QString();
    }
}

QString TestTabHelpText(int tab)
{
    // The range is tested before the array is read, so -1 or 5 gives an empty string. The 5 is the
    // length of kTestTabHelp written out, and has to change together with that array.
    return tab >= 0 && tab < 5 ? Text(kTestTabHelp[tab]) : QString();
}

QString SideTabHelpText(int tab)
{
    // The 2 is the length of kSideTabHelp and has to follow it in the same way.
    return tab >= 0 && tab < 2 ? Text(kSideTabHelp[tab]) : QString();
}

// Uses the same %f as the page's number fields, so the tip and the field show the same digits once
// the field is updated: 38.4 appears as 38.400000 in both.
QString ClosestValueText(double value)
{
    return QString::fromStdString(
        vnt::io::CFormat("Closest value = %f\r\nRight-mouseclick or press ENTER for register calculation", value));
}

// Kept apart from ClosestValueText because the phase is an integer: a phase of 3 reads "3" here,
// where the other function would write 3.000000.
QString ClosestPhaseText(int phase)
{
    return QString::fromStdString(
        vnt::io::CFormat("Closest value = %d\r\nRight-mouseclick or press ENTER for register calculation", phase));
}

// Shared by panels that call it from their own event filter. The tip is used without a null check,
// so it must exist before the first key or mouse event arrives. Event types without a case leave
// the tip as it is.
bool HideTipOnInput(CToolTipCtrlEx* tip, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease: tip->Hide(); break;
    // The event type makes the cast to QKeyEvent valid. The tip is hidden before the return, so
    // Escape hides it and is swallowed, while another key hides it and still reaches its control.
    // The release of Escape is not swallowed.
    case QEvent::KeyPress: tip->Hide(); return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    default: break;
    }
    return false;
}

} // namespace vnt::normalview
