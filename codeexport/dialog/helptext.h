#pragma once

namespace vnt::codeexport {

// The Help tab's text, with CR LF line breaks.
extern const char* const kHelpText;

} // namespace vnt::codeexport
