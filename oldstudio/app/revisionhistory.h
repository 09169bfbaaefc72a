#pragma once
// The older studio's change log, as its Revision History dialog shows it.
#include <QString>

namespace vnt::old {

// CR LF text: the program line, then one block per version, newest first.
QString RevisionHistoryText();

} // namespace vnt::old
