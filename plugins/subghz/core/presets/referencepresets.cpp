// The reference chips' preferred settings, their sensitivity rows and their revision lists.
#include "plugins/subghz/core/presets/referencepresets.h"

namespace vnt::rf {

// QX7302 (chip 0x7302).
extern const PresetRow kQX7302Presets[7] = {
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tSensitivity", 2.4, 38.0, 0, 203.0},
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tCurrent 0 - 85 C", 2.4, 38.0, 0, 203.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tSensitivity", 10.0, 38.0, 0, 232.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tCurrent", 10.0, 38.0, 0, 232.0},
    {"250 kBaud\t0\tMSK\t540 kHz\tSensitivity", 250.0, 0.0, 7, 540.0},
    {"250 kBaud\t0\tMSK\t540 kHz\tCurrent", 250.0, 0.0, 7, 540.0},
    {"500 kBaud\t0\tMSK\t812 kHz\tSensitivity", 500.0, 0.0, 7, 812.0},
};
// QX8203 (chip 0x8203).
extern const PresetRow kQX8203Presets[11] = {
    {"1.2  kBaud\t5.2  kHz\t2-FSK\t58 kHz\tSensitivity", 1.2, 5.2, 0, 58.0},
    {"1.2  kBaud\t5.2  kHz\t2-FSK\t58 kHz\tCurrent", 1.2, 5.2, 0, 58.0},
    {"2.4  kBaud\t5.2  kHz\t2-FSK\t58 kHz\t-", 2.4, 5.2, 0, 58.0},
    {"4.8  kBaud\t25.4 kHz\t2-FSK\t100 kHz\t-", 4.8, 25.4, 0, 100.0},
    {"10   kBaud\t19   kHz\t2-FSK\t100 kHz\t-", 10.0, 19.0, 0, 100.0},
    {"38.4 kBaud\t20   kHz\t2-FSK\t100 kHz\t-", 38.4, 20.0, 0, 100.0},
    {"76.8 kBaud\t32   kHz\t2-FSK\t232 kHz\t-", 76.8, 32.0, 0, 232.0},
    {"100  kBaud\t47   kHz\t2-FSK\t325 kHz\t-", 100.0, 47.0, 0, 325.0},
    {"250 kBaud\t0\tMSK\t540 kHz\tSensitivity", 250.0, 0.0, 7, 540.0},
    {"250 kBaud\t0\tMSK\t540 kHz\tCurrent", 250.0, 0.0, 7, 540.0},
    {"500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, 0.0, 7, 812.0},
};
// QX8214 and QX8203E (chips 0x8214, 0x8209). Rows with kModulationByFrequency take 2-FSK below
// 372 MHz and GFSK from there on, whatever their text says.
extern const PresetRow kQX8214Presets[18] = {
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 1.2, 5.2, kModulationByFrequency, 58.0},
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 1.2, 5.2, kModulationByFrequency, 58.0},
    {"1.2  kBaud\t5.2  kHz\tASK\t58 kHz\tSensitivity", 1.2, 5.2, 3, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 2.4, 5.2, kModulationByFrequency, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 2.4, 5.2, kModulationByFrequency, 58.0},
    {"4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tSensitivity", 4.8, 25.4, kModulationByFrequency, 100.0},
    {"4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tCurrent", 4.8, 25.4, kModulationByFrequency, 100.0},
    {"10   kBaud\t19   kHz\tGFSK\t100 kHz\tSensitivity", 10.0, 19.0, kModulationByFrequency, 100.0},
    {"10   kBaud\t19   kHz\tGFSK\t100 kHz\tCurrent", 10.0, 19.0, kModulationByFrequency, 100.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tSensitivity", 38.4, 20.0, kModulationByFrequency, 100.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tCurrent", 38.4, 20.0, kModulationByFrequency, 100.0},
    {"76.8 kBaud\t32   kHz\tGFSK\t232 kHz\tSensitivity", 76.8, 32.0, kModulationByFrequency, 232.0},
    {"76.8 kBaud\t32   kHz\tGFSK\t232 kHz\tCurrent", 76.8, 32.0, kModulationByFrequency, 232.0},
    {"100  kBaud\t47   kHz\tGFSK\t325 kHz\tSensitivity", 100.0, 47.0, kModulationByFrequency, 325.0},
    {"100  kBaud\t47   kHz\tGFSK\t325 kHz\tCurrent", 100.0, 47.0, kModulationByFrequency, 325.0},
    {"250 kBaud\t127  kHz\tGFSK\t540 kHz\tSensitivity", 250.0, 127.0, kModulationByFrequency, 540.0},
    {"250 kBaud\t127  kHz\tGFSK\t540 kHz\tCurrent", 250.0, 127.0, kModulationByFrequency, 540.0},
    {"500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, 0.0, 7, 812.0},
};
// QX583 parts (chip 0x8217); rows marked by frequency as above.
extern const PresetRow kQX583Presets[20] = {
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 1.2, 5.2, kModulationByFrequency, 58.0},
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 1.2, 5.2, kModulationByFrequency, 58.0},
    {"1.2  kBaud\t5.2  kHz\t2-FSK\t58 kHz\tSensitivity", 1.2, 5.2, 0, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 2.4, 5.2, kModulationByFrequency, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 2.4, 5.2, kModulationByFrequency, 58.0},
    {"4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tSensitivity", 4.8, 25.4, kModulationByFrequency, 100.0},
    {"4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tCurrent", 4.8, 25.4, kModulationByFrequency, 100.0},
    {"10   kBaud\t19   kHz\tGFSK\t100 kHz\tSensitivity", 10.0, 19.0, kModulationByFrequency, 100.0},
    {"10   kBaud\t19   kHz\tGFSK\t100 kHz\tCurrent", 10.0, 19.0, kModulationByFrequency, 100.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tSensitivity", 38.4, 20.0, kModulationByFrequency, 100.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tCurrent", 38.4, 20.0, kModulationByFrequency, 100.0},
    {"76.8 kBaud\t32   kHz\tGFSK\t232 kHz\tSensitivity", 76.8, 32.0, kModulationByFrequency, 232.0},
    {"76.8 kBaud\t32   kHz\tGFSK\t232 kHz\tCurrent", 76.8, 32.0, kModulationByFrequency, 232.0},
    {"100  kBaud\t47   kHz\tGFSK\t325 kHz\tSensitivity", 100.0, 47.0, kModulationByFrequency, 325.0},
    {"100  kBaud\t47   kHz\tGFSK\t325 kHz\tCurrent", 100.0, 47.0, kModulationByFrequency, 325.0},
    {"175  kBaud\t95   kHz\tGFSK\t464 kHz\tSensitivity", 175.0, 95.0, kModulationByFrequency, 464.0},
    {"175  kBaud\t95   kHz\tGFSK\t464 kHz\tCurrent", 175.0, 95.0, kModulationByFrequency, 464.0},
    {"250 kBaud\t127  kHz\tGFSK\t540 kHz\tSensitivity", 250.0, 127.0, kModulationByFrequency, 540.0},
    {"250 kBaud\t127  kHz\tGFSK\t540 kHz\tCurrent", 250.0, 127.0, kModulationByFrequency, 540.0},
    {"500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, 0.0, 7, 812.0},
};

// Rows optimised for sensitivity (DEM_DCFILT_OFF = 0); the others save current.
extern const int kQX7302SensitivityRows[4] = {0, 2, 4, 6};
// Indexes into kQX8203Presets, compared with the record's preset by IsSensitivityPreset. Rows 1, 5
// and 9 are left out. The list can't be derived from the row texts: of the rows ending in "-", 2,
// 3, 4, 6, 7 and 10 are listed while row 5 (38.4 kBaud) is not. Inserting or moving a preset row
// shifts the indexes, so both arrays must change together.
extern const int kQX8203SensitivityRows[8] = {0, 2, 3, 4, 6, 7, 8, 10};
// The 1.2 kBaud ASK row at index 2 has no current-saving partner, so the sensitivity rows are even
// up to there and odd from 3 on. Row 17, the 500 kBaud MSK row, is listed although its text ends
// in "-". The QX8203E profile uses this list too, together with the same preset rows, so a change
// here affects both chips.
extern const int kQX8214SensitivityRows[10] = {0, 2, 3, 5, 7, 9, 11, 13, 15, 17};
// Follows the QX8214 pattern up to row 13. The extra 175 kBaud pair at 15 and 16 then moves 250
// kBaud to 17 and 18 and the MSK row to 19. Row 17 is therefore 250 kBaud GFSK here but 500 kBaud
// MSK on the QX8214: a row number has a meaning only together with its own chip's profile.
extern const int kQX583SensitivityRows[11] = {0, 2, 3, 5, 7, 9, 11, 13, 15, 17, 19};

// Revision list entries; the record's revision is the entry index + 1.
extern const char* const kQX7302Revisions[3] = {"C   (VERSION = 0x01)", "D   (VERSION = 0x02)", "E   (VERSION = 0x03)"};
// The letters skip D, so they can't be computed from the revision number. VERSION 0x02 gives
// revision 2 (the profile's version offset is 0), which is entry 1, "E". The same number selects
// the Rev E register rows and is the lowest revision for which the profile's TEST0 frequency bands
// are set.
extern const char* const kQX8203Revisions[3] = {"C   (VERSION = 0x01)", "E   (VERSION = 0x02)", "F   (VERSION = 0x03)"};
// The chip reports VERSION 0x04, but the record holds revision 1: the profile's version offset of
// 3 is subtracted first, 4 - 3 = 1, which is entry 0. The text shows the raw register value, so
// the offset and the text have to agree.
extern const char* const kQX8214Revisions[1] = {"A   (VERSION = 0x04)"};
// As for the QX8214, but with a version offset of 4: 5 - 4 = 1, again entry 0. The two chips share
// their preset rows but need separate revision lists because of the different VERSION value.
extern const char* const kQX8203ERevisions[1] = {"A   (VERSION = 0x05)"};
// This revision comes from the hardware version, not from VERSION. RevisionFromChip gives 1 when
// the low byte is 0x10, which is this entry, and 0 otherwise; what the list then shows for 0
// depends on whether the profile clamps its revision list.
extern const char* const kQX583Revisions[1] = {"A   (HW Rev. 0x10)"};

} // namespace vnt::rf
