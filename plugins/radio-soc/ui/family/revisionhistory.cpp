// The plug-in's change log for Help > "Revision History", newest version first.
#include "plugins/radio-soc/ui/family/radiosocfamily.h"

// Builds the whole list anew on each call and hands it over by value, so a caller may keep or
// change its copy freely. The blocks come out in the order written here; nothing sorts them or
// compares version numbers, so a new entry has to go in at the top to keep the newest first.
std::vector<RevisionBlock> CRadioSocFamily::RevisionHistory() const
{
    // fromLatin1 makes one character of each byte. Plain ASCII texts come through unchanged, but a
    // character stored as two UTF-8 bytes would turn into two wrong ones, so new entries should
    // stay within ASCII.
    auto s = [](const char* text) { return QString::fromLatin1(text); };
    return {
        {s("1.18.0.0"),
         {s("- CHANGE: Register access through the debug interface serialised with the test workers."),
          s("- FIX: Saving a file that cannot be written reports it and keeps the previous file.")}},
        {s("1.17.0.0"),
         {s("- FIX: Register import skips lines outside the radio registers."),
          s("- FIX: A configuration file that is too short is refused.")}},
        {s("1.16.0.0"), {s("- ADD: Each window adapts its own copy of the register table to its chip.")}},
        {s("1.15.0.0"),
         {s("- MOD: Status panel shows the radio state by name."), s("- FIX: RSSI shown only while in RX.")}},
        {s("1.14.0.0"), {s("- ADD: QX8241 with USB: 48 MHz crystal, 24 MHz radio reference.")}},
        {s("1.13.0.0"), {s("- ADD: QX7319 with USB."), s("- CHANGE: Preferred settings per chip.")}},
        {s("1.12.0.0"),
         {s("- FIX: Packet RX statistics counted lost packets twice after a CRC error."),
          s("  Affected the packet error rate shown during long runs.")}},
        {s("1.11.0.0"), {s("- ADD: Dump file of received packets.")}},
        {s("1.10.0.0"), {s("- MOD: PA ramping for the sub-GHz chips."), s("- ADD: ASK/OOK on the QX8238.")}},
        {s("1.9.0.0"), {s("- ADD: Code export of the radio registers and the Normal View summary.")}},
        {s("1.8.0.0"), {s("- FIX: Chip revision read from the whole VERSION register.")}},
        {s("1.7.0.0"),
         {s("- ADD: Locked chips: the flash can be erased to unlock the debug interface."),
          s("- CHANGE: Debug reset on every attach.")}},
        {s("1.6.0.0"), {s("- ADD: Register text export and import.")}},
        {s("1.5.0.0"), {s("- ADD: Chip state files: the 62 radio registers in one file.")}},
        {s("1.4.0.0"), {s("- ADD: Command panel with strobes, TX and RX buffers by DMA, PATABLE access.")}},
        {s("1.3.0.0"), {s("- ADD: Simple RX and TX tests."), s("- ADD: Packet RX and TX tests.")}},
        {s("1.2.0.0"), {s("- MOD: Settings check and components panels.")}},
        {s("1.1.0.0"), {s("- ADD: Normal View with register calculation and preferred settings.")}},
        {s("1.0.0.0"), {s("- RELEASE: First release for the QX7318 and QX8238.")}},
    };
}
