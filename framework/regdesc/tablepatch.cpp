// The reference table's chip-variant rows: bit 3 of PKTCTRL0, bits 6..4 of FIFOTHR, the VCO
// selection bit of FSCAL2 and the help of TEST1 and TEST2 differ between the chip variants.
#include <cstring>

#include "framework/regdesc/regdesc.h"

namespace {

constexpr std::uint32_t kChipQX7302 = 0x7302;
constexpr std::uint32_t kChipQX8214 = 0x8214;

const char kTestHelp7302[] = "Don't change this value. Set to improve sensitivity at data rates <= 100 kBaud.";

// The row `n` places after the header when it is still one of the register's fields.
REG_DESC_ITEM* FieldAfter(REG_DESC_ITEM* header, int n)
{
    // Checks each row on the way, so a shorter register or the end of the table gives null and no
    // row behind the end mark is read.
    for (int i = 1; i <= n; ++i) {
        if (header[i].type != REG_TYPE_FIELD)
            return nullptr;
    }
    return &header[n];
}

// Accepts the null that FieldAfter returns for a missing row. The row keeps the pointers
// themselves, so name and help must live as long as the table; the callers pass string literals.
// Bit range and display kind stay as they were.
void SetRow(REG_DESC_ITEM* row, const char* name, std::uint32_t readOnly, const char* help)
{
    if (row == nullptr)
        return;
    row->name = name;
    row->readOnly = readOnly;
    row->help = help;
}

void PatchPktctrl0(REG_DESC_ITEM* header, std::uint32_t chipId)
{
    // The row is found by its place, the fourth behind the header, because its name is one of the
    // things replaced. Reordering the table's fields would patch the wrong one.
    REG_DESC_ITEM* bit3 = FieldAfter(header, 4);
    if (chipId == kChipQX7302)
        SetRow(bit3, "QX6546_EN", 0, "Enable 6546 support. Use same CRC implementation as QX6546");
    else
        SetRow(bit3, "Reserved", 1, "Reserved");
}

void PatchFifothr(REG_DESC_ITEM* header, std::uint32_t chipId)
{
    REG_DESC_ITEM* bit6 = FieldAfter(header, 2);
    REG_DESC_ITEM* bits54 = FieldAfter(header, 3);
    if (chipId == kChipQX8214) {
        SetRow(bit6, "ADC_RETENTION", 0,
               "Used to force the value of TEST1 and TEST2 after waking up from SLEEP.\r\n"
               " 0: TEST1 = 0x31 and TEST2 = 0x88.\r\n"
               " 1: TEST1 = 0x35 and TEST2 = 0x81.\r\n"
               " The forced values will not be visible in the registers after waking up.");
        SetRow(bits54, "CLOSE_IN_RX", 0,
               "RX Attenuation:\r\n  0(00) 0dB\r\n  1(01) 6dB\r\n  2(10) 12dB\r\n  3(11) 18dB");
    } else {
        SetRow(bit6, "Reserved", 0, "Reserved");
        SetRow(bits54, "Reserved", 0, "Reserved");
    }
}

// Bit 5 changes hands here: for kChipQX8214 it is a button of its own and FSCAL covers bits 4..0,
// for other chips its row is hidden and FSCAL covers 5..0. The two rows must be changed together
// so that the visible fields don't overlap.
void PatchFscal2(REG_DESC_ITEM* header, std::uint32_t chipId)
{
    REG_DESC_ITEM* vcoBit = FieldAfter(header, 2);
    REG_DESC_ITEM* fscal = FieldAfter(header, 3);
    if (vcoBit != nullptr) {
        vcoBit->hi = 5;
        vcoBit->lo = 5;
        if (chipId == kChipQX8214) {
            SetRow(vcoBit, "VCO_CORE_H_EN", 0, "Chose high(1)/low(0) VCO");
            vcoBit->display = FIELD_BUTTON;
        } else {
            // Being read-only, the row is passed over when the register bar builds its field
            // controls and takes up no column.
            SetRow(vcoBit, "", 1, "");
            vcoBit->display = FIELD_HIDDEN;
        }
    }
    if (fscal != nullptr) {
        fscal->name = chipId == kChipQX8214 ? "FSCAL[4:0]" : "FSCAL[5:0]";
        fscal->hi = chipId == kChipQX8214 ? 4 : 5;
        fscal->lo = 0;
    }
}

// Changes only the help of the first field; the header's own help stays.
void PatchTest(REG_DESC_ITEM* header, std::uint32_t chipId, const char* otherHelp)
{
    REG_DESC_ITEM* first = FieldAfter(header, 1);
    if (first != nullptr)
        first->help = chipId == kChipQX7302 ? kTestHelp7302 : otherHelp;
}

} // namespace

// Both branches of each patch write the same members and the header names stay untouched, so a
// table already patched for one chip can be patched again for another.
void PatchRegisterTableForChip(REG_DESC_ITEM* table, std::uint32_t chipId)
{
    if (table == nullptr)
        return;
    int matches = 0;
    // Ends early once five registers were patched, as many as there are names below. A second
    // header of the same name would use up one of the five.
    for (REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE && matches < 5; ++row) {
        // Fields are skipped by their type, so a field that shares one of the names is not taken
        // for the register.
        if (row->type != REG_TYPE_8BIT || row->name == nullptr)
            continue;
        if (std::strcmp(row->name, "PKTCTRL0") == 0) {
            PatchPktctrl0(row, chipId);
        } else if (std::strcmp(row->name, "FIFOTHR") == 0) {
            PatchFifothr(row, chipId);
        } else if (std::strcmp(row->name, "FSCAL2") == 0) {
            PatchFscal2(row, chipId);
        } else if (std::strcmp(row->name, "TEST1") == 0) {
            PatchTest(row, chipId,
                      "Don't change this value. This register will be forced to 0x31 or 0x35 when it wakes up from "
                      "SLEEP mode, depending on the configuration of FIFOTHR.ADC_RETENTION.");
        } else if (std::strcmp(row->name, "TEST2") == 0) {
            PatchTest(row, chipId,
                      "Don't change this value. This register will be forced to 0x88 or 0x81 when it wakes up from "
                      "SLEEP mode, depending on the configuration of FIFOTHR.ADC_RETENTION.");
        } else {
            // Passes over the counter below, which counts patched registers only.
            continue;
        }
        ++matches;
    }
}
