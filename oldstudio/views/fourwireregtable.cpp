/*
 * Holds the register tables of three chips and turns register values into tab-separated listings.
 * FourWireRegisterClass picks a chip's entry, whose rows then drive ReadListing; DiagnoseListing
 * uses only the chip from it and takes its names from a separate status table. Values for
 * ReadListing are indexed by register address, while status values are indexed from 0 and printed
 * from address 0x40. UpdateButtonAddress works without the tables and depends on how the control
 * ids in them are numbered.
 */
#include "oldstudio/views/fourwireregtable.h"

#include <cstdio>

namespace vnt::old {

namespace {
// Rows run from 0x00 to 0x27 without gaps, so here a row's position equals its address. The fourth
// column holds the ids that UpdateButtonAddress turns back into the address, so the two have to
// change together. Register 0x1B is listed as CALIBRATION, unlike its first name.
constexpr FourWireRegRow kTransceiverRows[] = {
    {0x00, "MAIN", 1389, 1179, "MAIN"},
    {0x01, "INTERFACE", 1192, 1180, "INTERFACE"},
    {0x02, "RESET", 1193, 1181, "RESET"},
    {0x03, "SEQUENCING", 1194, 1182, "SEQUENCING"},
    {0x04, "FREQ_2A", 1195, 1183, "FREQ_2A"},
    {0x05, "FREQ_1A", 1196, 1184, "FREQ_1A"},
    {0x06, "FREQ_0A", 1197, 1185, "FREQ_0A"},
    {0x07, "CLOCK_A", 1198, 1186, "CLOCK_A"},
    {0x08, "FREQ_2B", 1199, 1187, "FREQ_2B"},
    {0x09, "FREQ_1B", 1200, 1188, "FREQ_1B"},
    {0x0A, "FREQ_0B", 1201, 1189, "FREQ_0B"},
    {0x0B, "CLOCK_B", 1202, 1190, "CLOCK_B"},
    {0x0C, "VCO", 1203, 1224, "VCO"},
    {0x0D, "MODEM", 1204, 1225, "MODEM"},
    {0x0E, "DEVIATION", 1205, 1226, "DEVIATION"},
    {0x0F, "AFC_CONTROL", 1206, 1227, "AFC_CONTROL"},
    {0x10, "FILTER", 1207, 1228, "FILTER"},
    {0x11, "VGA1", 1208, 1229, "VGA1"},
    {0x12, "VGA2", 1209, 1230, "VGA2"},
    {0x13, "VGA3", 1210, 1231, "VGA3"},
    {0x14, "VGA4", 1211, 1232, "VGA4"},
    {0x15, "LOCK", 1212, 1233, "LOCK"},
    {0x16, "FRONTEND", 1213, 1234, "FRONTEND"},
    {0x17, "ANALOG", 1214, 1235, "ANALOG"},
    {0x18, "BUFF_SWING", 1215, 1236, "BUFF_SWING"},
    {0x19, "BUFF_CURRENT", 1216, 1237, "BUFF_CURRENT"},
    {0x1A, "PLL_BW", 1217, 1238, "PLL_BW"},
    {0x1B, "CALIBRATE", 1218, 1239, "CALIBRATION"},
    {0x1C, "PA_POWER", 1219, 1240, "PA_POWER"},
    {0x1D, "MATCH", 1220, 1241, "MATCH"},
    {0x1E, "PHASE_COMP", 1221, 1242, "PHASE_COMP"},
    {0x1F, "GAIN_COMP", 1222, 1243, "GAIN_COMP"},
    {0x20, "POWERDOWN", 1223, 1244, "POWERDOWN"},
    {0x21, "TEST1", 1191, 1251, "TEST1"},
    {0x22, "TEST2", 1245, 1252, "TEST2"},
    {0x23, "TEST3", 1246, 1253, "TEST3"},
    {0x24, "TEST4", 1247, 1254, "TEST4"},
    {0x25, "TEST5", 1248, 1255, "TEST5"},
    {0x26, "TEST6", 1249, 1256, "TEST6"},
    {0x27, "TEST7", 1250, 1257, "TEST7"},
};

// Addresses have gaps here: the fourth row is 0x04, not 0x03, so a row's position must not be used
// as its address. The fourth column repeats the ids that the transceiver table has for the same
// addresses, which lets one id calculation serve both tables.
constexpr FourWireRegRow kTransmitterRows[] = {
    {0x00, "MAIN", 1414, 1179, "MAIN"},
    {0x01, "INTERFACE", 1415, 1180, "INTERFACE"},
    {0x02, "RESET", 1416, 1181, "RESET"},
    {0x04, "FREQ_2A", 1417, 1183, "FREQ_2A"},
    {0x05, "FREQ_1A", 1418, 1184, "FREQ_1A"},
    {0x06, "FREQ_0A", 1419, 1185, "FREQ_0A"},
    {0x07, "CLOCK_A", 1420, 1186, "CLOCK_A"},
    {0x08, "FREQ_2B", 1421, 1187, "FREQ_2B"},
    {0x09, "FREQ_1B", 1422, 1188, "FREQ_1B"},
    {0x0A, "FREQ_0B", 1423, 1189, "FREQ_0B"},
    {0x0B, "CLOCK_B", 1424, 1190, "CLOCK_B"},
    {0x0C, "VCO", 1425, 1224, "VCO"},
    {0x0D, "MODEM", 1426, 1225, "MODEM"},
    {0x0E, "DEVIATION", 1427, 1226, "DEVIATION"},
    {0x15, "LOCK", 1428, 1233, "LOCK"},
    {0x17, "ANALOG", 1429, 1235, "ANALOG"},
    {0x18, "BUFF_SWING", 1430, 1236, "BUFF_SWING"},
    {0x19, "BUFF_CURRENT", 1431, 1237, "BUFF_CURRENT"},
    {0x1A, "PLL_BW", 1432, 1238, "PLL_BW"},
    {0x1B, "CALIBRATE", 1433, 1239, "CALIBRATION"},
    {0x1C, "PA_POWER", 1434, 1240, "PA_POWER"},
    {0x20, "POWERDOWN", 1435, 1244, "POWERDOWN"},
    {0x21, "TEST1", 1436, 1251, "TEST1"},
    {0x22, "TEST2", 1437, 1252, "TEST2"},
    {0x23, "TEST3", 1438, 1253, "TEST3"},
    {0x24, "TEST4", 1439, 1254, "TEST4"},
    {0x25, "TEST5", 1440, 1255, "TEST5"},
    {0x26, "TEST_NFC", 1413, 1256, nullptr}, // held by 0x26; Read lists 0x28 under this name
};

constexpr std::uint8_t kTransceiverTest[] = {0x4D, 0x10, 0x06, 0x00, 0x40, 0x00, 0x00};
constexpr std::uint8_t kTransmitterTest[] = {0x4D, 0x10, 0x06, 0x00, 0x40, 0x15};

// The order has to follow the numbering of FourWireChip, because the lookup uses the chip as an
// index. The first two entries share their rows and test bytes.
constexpr FourWireRegClass kClasses[] = {
    {FourWireChip::QX9356, 40, kTransceiverRows, kTransceiverTest, 0xFF, true},
    {FourWireChip::QX9361, 40, kTransceiverRows, kTransceiverTest, 0xE7, true},
    {FourWireChip::QX9383, 41, kTransmitterRows, kTransmitterTest, 0xFF, false},
};

// Position i names address 0x40 + i, so STATUS5 at position 9 is 0x49. A name moved within the
// list would label another register.
constexpr const char* kStatusNames[kFourWireStatusCount] = {"STATUS",       "RESET_DONE", "RSS",     "AFC",
                                                            "GAUSS_FILTER", "STATUS1",    "STATUS2", "STATUS3",
                                                            "STATUS4",      "STATUS5",    "STATUS6", "STATUS7"};

// Prints the low byte only: address 0x0D with value 0x1A5 gives 0D, A5 and the name, separated by
// tabs.
void Line(std::string& out, unsigned address, std::uint32_t value, const char* name, bool end = true)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02X\t%02X\t%s%s", address, value & 0xFFu, name, end ? "\n" : "");
    out += buf;
}
} // namespace

const FourWireRegClass& FourWireRegisterClass(FourWireChip chip)
{
    // There is no range check, so the chip must be one that has an entry in the table.
    return kClasses[static_cast<int>(chip)];
}

int UpdateButtonAddress(int id)
{
    // The ids come in two runs: 1179 to 1190 give 0 to 11, and 1224 onwards continues at 12.
    int index = id < 1200 ? id - 1179 : id - 1212;
    // The ids 1245 to 1250 belong to another column, which leaves a gap of six after 1244 (0x20).
    // So 1251 gives 39 - 6 = 33, which is 0x21. Ids from outside the fourth column give no
    // meaningful address.
    if (index > 32)
        index -= 6;
    return index;
}

std::string ReadListing(const FourWireRegClass& c, std::span<const std::uint32_t> values)
{
    std::string out = "Adr\tData\tRegister\n";
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const FourWireRegRow& r = c.rows[i];
        // Values are looked up by address, so the span must reach the highest one, 0x27 for the
        // transceivers. The last row gets no line end, so their listing stops without a newline.
        if (r.listName)
            Line(out, r.address, values[r.address], r.listName, i + 1 < c.rows.size());
    }
    // Added after the loop because the table's own TEST_NFC row has no list name and is skipped.
    // The span therefore needs at least 41 values for this chip, and its listing ends with a
    // newline.
    if (c.chip == FourWireChip::QX9383)
        Line(out, 0x28, values[0x28], "TEST_NFC");
    return out;
}

std::string DiagnoseListing(const FourWireRegClass& c, std::span<const std::uint32_t, kFourWireStatusCount> status)
{
    std::string out = "Adr\tData\tRegister\n";
    for (int i = 0; i < kFourWireStatusCount; ++i) {
        // The transmitter has no receiver status: STATUS, RESET_DONE and STATUS1-3 only.
        if (c.chip == FourWireChip::QX9383 && !(i <= 1 || (i >= 5 && i <= 7)))
            continue;
        // Skipped entries do not shift the rest: the transmitter's lines keep the addresses 0x40,
        // 0x41 and 0x45 to 0x47, and its status span still has the full length.
        Line(out, 0x40u + static_cast<unsigned>(i), status[static_cast<std::size_t>(i)], kStatusNames[i]);
    }
    return out;
}

} // namespace vnt::old
