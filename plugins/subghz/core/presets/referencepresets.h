#pragma once
// The reference chips' preferred-settings rows, sensitivity rows and revision lists (data only).
#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::rf {

extern const PresetRow kQX7302Presets[7];
extern const PresetRow kQX8203Presets[11];
extern const PresetRow kQX8214Presets[18]; // also the QX8203E's
extern const PresetRow kQX583Presets[20];

extern const int kQX7302SensitivityRows[4];
extern const int kQX8203SensitivityRows[8];
extern const int kQX8214SensitivityRows[10]; // also the QX8203E's
extern const int kQX583SensitivityRows[11];

extern const char* const kQX7302Revisions[3];
extern const char* const kQX8203Revisions[3];
extern const char* const kQX8214Revisions[1];
extern const char* const kQX8203ERevisions[1];
extern const char* const kQX583Revisions[1];

} // namespace vnt::rf
