// The class tables of the register views with field controls: the QX9372 and QX9327 on the
// three-wire bus (arrays B and A of the register image) and the QX9345 behind its adapter program
// (array A).
#include "oldstudio/views/regfieldview.h"

namespace vnt::old {

namespace {

using F = FieldKind;

// QX9372 ------------------------------------------------------------------------------------------

constexpr const char* kThreeWireGroups[] = {"Configuration registers", "Test registers", "Main register"};

// Each row is slot, edit id, label and index into kThreeWireGroups, and the row order is the order
// on the form. Slots 17 to 24 have no row and appear in none of the QX9372 tables, so they are
// neither shown nor sent. A slot need not match its address: PRESCALER is slot 25 but register
// 0x1C, a pairing kept in kQX9372Order.
constexpr RegEditRow kQX9372Edits[] = {
    {0, 1251, "MAIN", 0},    {1, 1252, "FREQ_A2", 0},    {2, 1253, "FREQ_A1", 0}, {3, 1254, "FREQ_A0", 0},
    {4, 1255, "FREQ_B2", 0}, {5, 1256, "FREQ_B1", 0},    {6, 1257, "FREQ_B0", 0}, {7, 1221, "FSEP1", 0},
    {8, 1222, "FSEP0", 0},   {9, 1223, "CURRENT", 0},    {10, 1342, "XOSC", 0},   {11, 1224, "PA_POW", 0},
    {12, 1225, "PLL", 0},    {13, 1158, "LOCK", 0},      {14, 1227, "CAL", 0},    {15, 1230, "MODEM0", 0},
    {16, 1232, "FSCTRL", 0}, {25, 1350, "PRESCALER", 0}, {26, 1242, "TEST6", 1},  {27, 1243, "TEST5", 1},
    {28, 1244, "TEST4", 1},  {29, 1245, "TEST3", 1},     {30, 1246, "TEST2", 1},  {31, 1247, "TEST1", 1},
    {32, 1248, "TEST0", 1},
};

// Each row is slot, lowest bit, width, control id, kind and label, then maximum and rebuild flag.
// The maximum is 2^width - 1, so an accepted number fits its mask: REFDIV, four bits from bit 3,
// takes 0 to 15 and covers 0x78. Bits without a row, such as 7 and 5 of MAIN, have no control and
// are set through the hex edit. In PA_POW and MODEM0 all rows carry the flag, because SetField
// leaves unflagged fields out of a rebuilt register: HIGH 15 with LOW 3 gives 0xF3.
constexpr RegFieldCtl kQX9372Fields[] = {
    {0, 6, 1, 1260, F::Check, "F_REG"},
    {0, 4, 1, 1262, F::Check, "TX_PD"},
    {0, 3, 1, 1241, F::Check, "FS_PD"},
    {0, 2, 1, 1263, F::Check, "CORE_PD"},
    {0, 1, 1, 1264, F::Check, "BIAS_PD"},
    {0, 0, 1, 1265, F::Check, "R"},
    {9, 4, 4, 1199, F::Combo, "VCO", 15},
    {9, 0, 2, 1202, F::Combo, "PA_DRIVE", 3},
    {10, 0, 1, 1210, F::Check, "BYPASS"},
    {11, 4, 4, 1193, F::Number, "HIGH (0-15)", 15, true},
    {11, 0, 4, 1194, F::Number, "LOW (0-15)", 15, true},
    {12, 7, 1, 1206, F::Check, "EXT_FILTER"},
    {12, 3, 4, 1191, F::Number, "REFDIV", 15},
    {12, 2, 1, 1220, F::Check, "ALARM_D"},
    {13, 4, 4, 1200, F::Combo, "SELECT", 15},
    {13, 3, 1, 1279, F::Check, "ACCURACY"},
    {13, 2, 1, 1361, F::Check, "LENGTH"},
    {14, 7, 1, 1282, F::Check, "START"},
    {14, 6, 1, 1219, F::Check, "DUAL"},
    {14, 5, 1, 1283, F::Check, "WAIT"},
    {14, 4, 1, 1284, F::Check, "CURRENT"},
    {14, 0, 3, 1192, F::Number, "ITERATE", 7},
    {15, 4, 3, 1197, F::Number, "BAUDRATE", 7, true},
    {15, 2, 2, 1291, F::Number, "DATA_FORMAT", 3, true},
    {15, 0, 2, 1292, F::Number, "XOSC", 3, true},
};

// This is both the Update Device order and the file order, so a change here alters the file layout
// as well as the bus traffic. Every step names a real slot, which the file code needs because it
// indexes registerValues without testing for -1. Addresses 0x0F, 0x10 and 0x12 are passed over, so
// slot 15 pairs with 0x11 and slot 16 with 0x13.
constexpr RegStep kQX9372Order[] = {
    {0x00, 0},  {0x01, 1},  {0x02, 2},  {0x03, 3},  {0x04, 4},  {0x05, 5},  {0x06, 6},  {0x07, 7},  {0x08, 8},
    {0x09, 9},  {0x0A, 10}, {0x0B, 11}, {0x0C, 12}, {0x0D, 13}, {0x0E, 14}, {0x11, 15}, {0x13, 16}, {0x1C, 25},
    {0x40, 26}, {0x41, 27}, {0x42, 28}, {0x43, 29}, {0x44, 30}, {0x45, 31}, {0x46, 32},
};

// OnRead fetches in this order and RegFieldListing pairs values with names by position. The
// addresses are those of kQX9372Order; a register added there shows up in Read only when it is
// added here too.
constexpr RegListed kQX9372Reads[] = {
    {0x00, "MAIN"},    {0x01, "FREQ_A2"}, {0x02, "FREQ_A1"},   {0x03, "FREQ_A0"}, {0x04, "FREQ_B2"},
    {0x05, "FREQ_B1"}, {0x06, "FREQ_B0"}, {0x07, "FSEP1"},     {0x08, "FSEP0"},   {0x09, "CURRENT"},
    {0x0A, "XOSC"},    {0x0B, "PA_POW"},  {0x0C, "PLL"},       {0x0D, "LOCK"},    {0x0E, "CAL"},
    {0x11, "MODEM0"},  {0x13, "FSCTRL"},  {0x1C, "PRESCALER"}, {0x40, "TEST6"},   {0x41, "TEST5"},
    {0x42, "TEST4"},   {0x43, "TEST3"},   {0x44, "TEST2"},     {0x45, "TEST1"},   {0x46, "TEST0"},
};

// OnInitialUpdate writes these slot and value pairs over what came from the image. TEST4, slot 28,
// is not among them and keeps its value from the image copy. The slot is used as an index
// unchecked, so it must stay below the class's slot count of 33.
constexpr std::pair<int, std::uint8_t> kQX9372Start[] = {{26, 0x10}, {27, 0x08}, {29, 0x04},
                                                         {30, 0x00}, {31, 0x00}, {32, 0x00}};

// QX9327 ------------------------------------------------------------------------------------------

constexpr RegEditRow kQX9327Edits[] = {
    {0, 1251, "MAIN", 2},       {1, 1252, "FREQ_A2", 0}, {2, 1253, "FREQ_A1", 0},    {3, 1254, "FREQ_A0", 0},
    {4, 1255, "FREQ_B2", 0},    {5, 1256, "FREQ_B1", 0}, {6, 1257, "FREQ_B0", 0},    {7, 1221, "FSEP1", 0},
    {8, 1222, "FSEP0", 0},      {9, 1223, "CURRENT", 0}, {34, 1315, "FRONT_END", 0}, {10, 1224, "PA_POW", 0},
    {11, 1225, "PLL", 0},       {12, 1158, "LOCK", 0},   {13, 1227, "CAL", 0},       {14, 1228, "MODEM2", 0},
    {15, 1229, "MODEM1", 0},    {16, 1230, "MODEM0", 0}, {17, 1231, "MATCH", 0},     {18, 1232, "FSCTRL", 0},
    {35, 1316, "PRESCALER", 0}, {27, 1242, "TEST 6", 1}, {28, 1243, "TEST 5", 1},    {29, 1244, "TEST 4", 1},
    {30, 1245, "TEST 3", 1},    {31, 1246, "TEST 2", 1}, {32, 1247, "TEST 1", 1},    {33, 1248, "TEST 0", 1},
};

// The constructor matches rows to edits by slot, so just the order within one register matters: it
// is the order of the controls on the form. MODEM1 has all eight bits covered: 0xB6 shows MLIMIT
// 5, AVG_IN set, AVG_MODE clear, SETTLING 3 and R clear. MODEM0 is rebuilt from its three numbers
// and has no row for bit 7, so typing in one of them clears that bit: 5, 1 and 3 give 0x57.
constexpr RegFieldCtl kQX9327Fields[] = {
    {0, 7, 1, 1259, F::Check, "RXTX"},
    {0, 6, 1, 1260, F::Check, "F_REG"},
    {0, 5, 1, 1261, F::Check, "RX_PD"},
    {0, 4, 1, 1262, F::Check, "TX_PD"},
    {0, 3, 1, 1241, F::Check, "FS_PD"},
    {0, 2, 1, 1263, F::Check, "CORE_PD"},
    {0, 1, 1, 1264, F::Check, "BIAS_PD"},
    {0, 0, 1, 1265, F::Check, "RESET_L"},
    {9, 4, 4, 1199, F::Combo, "VCO", 15},
    {9, 2, 2, 1201, F::Combo, "LO_DRIVE", 3},
    {9, 0, 2, 1202, F::Combo, "PA_DRIVE", 3},
    {34, 5, 1, 1204, F::Check, "BUF"},
    {34, 3, 2, 1203, F::Combo, "LNA", 3},
    {34, 1, 2, 1317, F::Combo, "IF_RSSI", 3},
    {34, 0, 1, 1205, F::Check, "BYPASS"},
    {10, 4, 4, 1193, F::Number, "HIGH (0 - 15)", 15, true},
    {10, 0, 4, 1194, F::Number, "LOW (0 - 15)", 15, true},
    {11, 7, 1, 1206, F::Check, "EXT_FILTER"},
    {11, 3, 4, 1191, F::Number, "REFDIV", 15},
    {11, 2, 1, 1207, F::Check, "HIGH_AL"},
    {12, 4, 4, 1200, F::Combo, "LOCK_SELECT", 15},
    {12, 3, 1, 1279, F::Check, "ACCURACY"},
    {12, 2, 1, 1210, F::Check, "LENGTH"},
    {13, 7, 1, 1282, F::Check, "START"},
    {13, 6, 1, 1219, F::Check, "DUAL"},
    {13, 5, 1, 1283, F::Check, "WAIT"},
    {13, 4, 1, 1284, F::Check, "CURRENT"},
    {13, 0, 3, 1192, F::Number, "ITERATE", 7},
    {14, 7, 1, 1318, F::Check, "PEAKDETECT"},
    {14, 0, 7, 1195, F::Number, "PEAK LEVEL OFFSET (0 - 127)", 127},
    {15, 5, 3, 1319, F::Combo, "MLIMIT", 7},
    {15, 4, 1, 1286, F::Check, "AVG_IN"},
    {15, 3, 1, 1287, F::Check, "AVG_MODE"},
    {15, 1, 2, 1196, F::Number, "SETTLING", 3},
    {15, 0, 1, 1290, F::Check, "R"},
    {16, 4, 3, 1197, F::Number, "BAUDRATE", 7, true},
    {16, 2, 2, 1291, F::Number, "DATA_FORMAT", 3, true},
    {16, 0, 2, 1292, F::Number, "XOSC_FREQ", 3, true},
    {17, 4, 4, 1293, F::Number, "RX_MATCH", 15, true},
    {17, 0, 4, 1294, F::Number, "TX_MATCH", 15, true},
    {18, 0, 1, 1298, F::Check, "FS_RESET_N"},
};

// Update Device and Read: 0x14 (slot 19, shown in no edit) goes out with the image's value.
constexpr RegStep kQX9327Order[] = {
    {0x00, 0},  {0x01, 1},  {0x02, 2},  {0x03, 3},  {0x04, 4},  {0x05, 5},  {0x06, 6},  {0x07, 7},
    {0x08, 8},  {0x09, 9},  {0x0A, 34}, {0x0B, 10}, {0x0C, 11}, {0x0D, 12}, {0x0E, 13}, {0x0F, 14},
    {0x10, 15}, {0x11, 16}, {0x12, 17}, {0x13, 18}, {0x14, 19}, {0x1C, 35}, {0x40, 27}, {0x41, 28},
    {0x42, 29}, {0x43, 30}, {0x44, 31}, {0x45, 32}, {0x46, 33},
};

// The same steps as kQX9327Order without 0x14. Slot 19 is therefore neither saved nor loaded:
// after a file is loaded, Update Device still sends the value that slot took at the start.
// OnLoadRegisters puts record i into the slot of step i, so the position of each step counts.
constexpr RegStep kQX9327File[] = {
    {0x00, 0},  {0x01, 1},  {0x02, 2},  {0x03, 3},  {0x04, 4},  {0x05, 5},  {0x06, 6},
    {0x07, 7},  {0x08, 8},  {0x09, 9},  {0x0A, 34}, {0x0B, 10}, {0x0C, 11}, {0x0D, 12},
    {0x0E, 13}, {0x0F, 14}, {0x10, 15}, {0x11, 16}, {0x12, 17}, {0x13, 18}, {0x1C, 35},
    {0x40, 27}, {0x41, 28}, {0x42, 29}, {0x43, 30}, {0x44, 31}, {0x45, 32}, {0x46, 33},
};

// The entry for 0x14 has a null name, so the register is read but gets no line. It still takes up
// a place in the values, and the names after it pair correctly because the listing counts it
// before skipping it.
constexpr RegListed kQX9327Reads[] = {
    {0x00, "MAIN"},      {0x01, "FREQ_A2"},   {0x02, "FREQ_A1"}, {0x03, "FREQ_A0"}, {0x04, "FREQ_B2"},
    {0x05, "FREQ_B1"},   {0x06, "FREQ_B0"},   {0x07, "FSEP1"},   {0x08, "FSEP0"},   {0x09, "CURRENT"},
    {0x0A, "FRONT_END"}, {0x0B, "PA_POW"},    {0x0C, "PLL"},     {0x0D, "LOCK"},    {0x0E, "CAL"},
    {0x0F, "MODEM2"},    {0x10, "MODEM1"},    {0x11, "MODEM0"},  {0x12, "MATCH"},   {0x13, "FSCTRL"},
    {0x14, nullptr},     {0x1C, "PRESCALER"}, {0x40, "TEST6"},   {0x41, "TEST5"},   {0x42, "TEST4"},
    {0x43, "TEST3"},     {0x44, "TEST2"},     {0x45, "TEST1"},   {0x46, "TEST0"},
};

// The values are those of kQX9372Start, but the test registers sit one slot higher here, at 27 to
// 33. The two tables cannot be shared: with the QX9372 slots, 0x10 would land in slot 26, which no
// edit shows, and the others one register off. TEST 4, slot 29, is left to the image.
constexpr std::pair<int, std::uint8_t> kQX9327Start[] = {{27, 0x10}, {28, 0x08}, {30, 0x04},
                                                         {31, 0x00}, {32, 0x00}, {33, 0x00}};

// QX9345 ------------------------------------------------------------------------------------------

constexpr const char* kQX9345Groups[] = {"Configuration registers", "Test Registers", "Pseudo Registers"};

// The form lists FREQ_A and FREQ_B from 2 down to 0 while their slots run upwards from 0: FREQ_A2
// is slot 3 and FREQ_A0 slot 1, which goes to 0xCA. Putting the slot numbers in rising order
// without moving the labels would swap the bytes. FSEP1 and FSEP0 follow the same pattern in slots
// 19 and 18. The test registers run from TEST0 upwards, the opposite of the three-wire tables.
constexpr RegEditRow kQX9345Edits[] = {
    {0, 1191, "RFMAIN", 0},    {3, 1345, "FREQ_A2", 0}, {2, 1347, "FREQ_A1", 0}, {1, 1348, "FREQ_A0", 0},
    {6, 1340, "FREQ_B2", 0},   {5, 1341, "FREQ_B1", 0}, {4, 1342, "FREQ_B0", 0}, {7, 1337, "MODEM2", 0},
    {8, 1338, "MODEM1", 0},    {9, 1339, "MODEM0", 0},  {10, 1336, "MATCH", 0},  {11, 1335, "CURRENT", 0},
    {12, 1334, "PA_POW", 0},   {13, 1333, "PLL", 0},    {14, 1332, "LOCK", 0},   {15, 1331, "CAL", 0},
    {16, 1237, "PRESCALE", 0}, {19, 1330, "FSEP1", 0},  {18, 1329, "FSEP0", 0},  {20, 1241, "FSCTRL", 0},
    {21, 1242, "FREND", 0},    {29, 1251, "TEST0", 1},  {30, 1258, "TEST1", 1},  {31, 1259, "TEST2", 1},
    {32, 1260, "TEST3", 1},    {33, 1261, "TEST4", 1},  {34, 1262, "TEST5", 1},  {35, 1263, "TEST6", 1},
    {36, 1250, "*SIGBER", 2},
};

// The CURRENT fields are List, not Combo, so a value can be picked but not typed. MODEM0 is
// rebuilt from 3, 2 and 3 bits that fill the whole byte: BAUDRATE 4, DATA_FORMAT 1 and XOSC_FREQ 3
// give 0x80 + 0x08 + 0x03 = 0x8B. RFMAIN has boxes for bits 7 to 1; bit 0 has none and keeps its
// value when a box is clicked.
constexpr RegFieldCtl kQX9345Fields[] = {
    {0, 7, 1, 1206, F::Check, "RXTX"},
    {0, 6, 1, 1207, F::Check, "F_REG"},
    {0, 5, 1, 1385, F::Check, "RX_PD"},
    {0, 4, 1, 1210, F::Check, "TX_PD"},
    {0, 3, 1, 1220, F::Check, "FS_PD"},
    {0, 2, 1, 1386, F::Check, "CORE_PD"},
    {0, 1, 1, 1387, F::Check, "BIAS_PD"},
    {7, 0, 7, 1196, F::Number, "PLO (0-127)", 127},
    {8, 6, 1, 1375, F::Check, "AVG_IN"},
    {8, 5, 1, 1376, F::Check, "AVG_MODE"},
    {8, 4, 1, 1377, F::Check, "AVG"},
    {8, 2, 2, 1197, F::Number, "SETTLING", 3},
    {8, 1, 1, 1289, F::Check, "PEAKDET"},
    {8, 0, 1, 1205, F::Check, "R"},
    {9, 5, 3, 1380, F::Number, "BAUDRATE", 7, true},
    {9, 3, 2, 1291, F::Number, "DATA_FORMAT", 3, true},
    {9, 0, 3, 1292, F::Number, "XOSC_FREQ", 7, true},
    {10, 4, 4, 1293, F::Number, "RX_MATCH", 15, true},
    {10, 0, 4, 1294, F::Number, "TX_MATCH", 15, true},
    {11, 4, 4, 1199, F::List, "VCO", 15},
    {11, 2, 2, 1201, F::List, "LO", 3},
    {11, 0, 2, 1202, F::List, "PA", 3},
    {13, 3, 5, 1193, F::Number, "REFDIV (2-23)", 31},
    {13, 2, 1, 1204, F::Check, "ALARM_DISABLE"},
    {15, 7, 1, 1282, F::Check, "START"},
    {15, 6, 1, 1219, F::Check, "DUAL"},
    {15, 5, 1, 1283, F::Check, "WAIT"},
    {15, 4, 1, 1284, F::Check, "CURRENT"},
    {15, 0, 3, 1194, F::Number, "ITERATE (0-7)", 7},
    {20, 4, 1, 1209, F::Check, "EXT_FILTER"},
    {20, 0, 1, 1371, F::Check, "FS_RESET_N"},
    {21, 5, 1, 1372, F::Check, "BUF"},
    {21, 3, 2, 1195, F::Number, "LNA_CURRENT (0-3)", 3},
    {21, 2, 1, 1373, F::Check, "IF_EXT"},
    {21, 1, 1, 1374, F::Check, "RSSI"},
};

// The adapter takes RFMAIN 0x30 first and the real RFMAIN last, so the chip idles while the other
// registers change.
constexpr RegStep kQX9345Writes[] = {
    {0xD3, -1, 0x00}, {0xC8, -1, 0x30}, {0xCA, 1},  {0xCB, 2},  {0xCC, 3},  {0xCD, 4},  {0xCE, 5},  {0xCF, 6},
    {0xD9, 7},        {0xDA, 8},        {0xDB, 9},  {0xDC, 10}, {0xE1, 11}, {0xE2, 12}, {0xE3, 13}, {0xE4, 14},
    {0xE5, 15},       {0xE6, 16},       {0xEA, 18}, {0xEB, 19}, {0xEC, 20}, {0xEE, 21}, {0xF9, 29}, {0xFA, 30},
    {0xFB, 31},       {0xFC, 32},       {0xFD, 33}, {0xFE, 34}, {0xFF, 35}, {0xB4, 36}, {0xC8, 0},
};

// The file needs a table of its own because kQX9345Writes holds constant steps with slot -1 and
// names 0xC8 twice. Saving and loading use the slot as an index directly, so a -1 here would reach
// outside registerValues. Each register appears once, with RFMAIN first.
constexpr RegStep kQX9345File[] = {
    {0xC8, 0},  {0xCA, 1},  {0xCB, 2},  {0xCC, 3},  {0xCD, 4},  {0xCE, 5},  {0xCF, 6},  {0xD9, 7},
    {0xDA, 8},  {0xDB, 9},  {0xDC, 10}, {0xE1, 11}, {0xE2, 12}, {0xE3, 13}, {0xE4, 14}, {0xE5, 15},
    {0xE6, 16}, {0xEA, 18}, {0xEB, 19}, {0xEC, 20}, {0xEE, 21}, {0xF9, 29}, {0xFA, 30}, {0xFB, 31},
    {0xFC, 32}, {0xFD, 33}, {0xFE, 34}, {0xFF, 35}, {0xB4, 36},
};

// The last three entries show no address; their lines start with the tab, so the data stays in its
// column. ERRCNTH and ERRCNTL have no slot and no edit, so this listing is the one place where the
// view shows them.
constexpr RegListed kQX9345Reads[] = {
    {0xC8, "RFMAIN"},         {0xCA, "FREQ_A0"},
    {0xCB, "FREQ_A1"},        {0xCC, "FREQ_A2"},
    {0xCD, "FREQ_B0"},        {0xCE, "FREQ_B1"},
    {0xCF, "FREQ_B2"},        {0xD9, "MODEM2"},
    {0xDA, "MODEM1"},         {0xDB, "MODEM0"},
    {0xDC, "MATCH"},          {0xE1, "CURRENT"},
    {0xE2, "PA_POWER"},       {0xE3, "PLL"},
    {0xE4, "LOCK"},           {0xE5, "CAL"},
    {0xE6, "PRESCALE"},       {0xEA, "FSEP0"},
    {0xEB, "FSEP1"},          {0xEC, "FSCTRL"},
    {0xEE, "FREND"},          {0xF9, "TEST0"},
    {0xFA, "TEST1"},          {0xFB, "TEST2"},
    {0xFC, "TEST3"},          {0xFD, "TEST4"},
    {0xFE, "TEST5"},          {0xFF, "TEST6"},
    {0xB4, "SIGBER", false},  {0xB5, "ERRCNTH", false},
    {0xB6, "ERRCNTL", false},
};

// Entries the image does not give: PRESCALE, TEST0-TEST3, TEST5 and the hidden TEST7.
constexpr std::pair<int, std::uint8_t> kQX9345Start[] = {{16, 0}, {29, 0}, {30, 0}, {31, 0}, {32, 4}, {34, 8}, {37, 0}};

// The initializers are positional and must follow the member order of RegFieldViewClass; two
// neighbouring bools or ids swapped by mistake would still compile. The slot count is the highest
// slot, 32, plus one. Start values come from array B, and one table serves for both writing and
// the file. The calibration slot 14 and address 0x0E have to name the same register as the step in
// kQX9372Order.
const RegFieldViewClass kClass9372{kQX9372,
                                   33,
                                   RegisterPort::ThreeWire,
                                   true,
                                   kQX9372Start,
                                   kQX9372Edits,
                                   kThreeWireGroups,
                                   kQX9372Fields,
                                   kQX9372Order,
                                   kQX9372Reads,
                                   "Register values read from QX9372:\n\n",
                                   "h:",
                                   kQX9372Order,
                                   false,
                                   false,
                                   1215,
                                   1216,
                                   1302,
                                   "&Calibrate",
                                   "&Reset",
                                   "R&ead",
                                   14,
                                   0x0E,
                                   ResetKind::MainPulse};

// The highest slot is 35, hence 36 slots, filled from array A. This is the one class that takes
// the edits over when an edit is left. Calibration uses slot 13 for address 0x0E: FRONT_END at
// 0x0A lives in slot 34, so the registers from 0x0B to 0x13 sit one slot below their address.
const RegFieldViewClass kClass9327{kQX9327,
                                   36,
                                   RegisterPort::ThreeWire,
                                   false,
                                   kQX9327Start,
                                   kQX9327Edits,
                                   kThreeWireGroups,
                                   kQX9327Fields,
                                   kQX9327Order,
                                   kQX9327Reads,
                                   "Register values read from QX9327:\n\n",
                                   "h:",
                                   kQX9327File,
                                   false,
                                   true,
                                   1300,
                                   1301,
                                   1302,
                                   "&Calibrate",
                                   "&Reset",
                                   "R&ead",
                                   13,
                                   0x0E,
                                   ResetKind::MainPulse};

// The count of 38 makes room for slot 37, which has a start value but no edit, write or file step;
// with 37 slots that start value would be stored past the end. ResetKind::Adapter selects the
// adapter's own reset instead of the pulse on register 0, and also makes the constructor put the
// Read button first. Edits are shown in upper case here, unlike in the three-wire classes.
const RegFieldViewClass kClass9345{kQX9345,
                                   38,
                                   RegisterPort::Adapter,
                                   false,
                                   kQX9345Start,
                                   kQX9345Edits,
                                   kQX9345Groups,
                                   kQX9345Fields,
                                   kQX9345Writes,
                                   kQX9345Reads,
                                   "Register values read from QX9345:\n\nAdr\tData\tRegister\n\n",
                                   "",
                                   kQX9345File,
                                   true,
                                   false,
                                   1215,
                                   1216,
                                   1349,
                                   "&Calibrate",
                                   "&HW Reset",
                                   "&Read",
                                   15,
                                   0xE5,
                                   ResetKind::Adapter};

} // namespace

// The view keeps a reference to the class, and the class holds spans over the tables above. Both
// therefore have to outlive every view, which these namespace-scope constants do; returning a
// class built on the fly would leave class_ dangling.
const RegFieldViewClass& RegFieldClassQX9372()
{
    return kClass9372;
}
const RegFieldViewClass& RegFieldClassQX9327()
{
    return kClass9327;
}
const RegFieldViewClass& RegFieldClassQX9345()
{
    return kClass9345;
}

} // namespace vnt::old
