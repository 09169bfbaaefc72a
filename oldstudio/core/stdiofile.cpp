/*
 * Text gathers in memory with a CR before each LF, and only Close hands it to the disk.
 */
#include "oldstudio/core/stdiofile.h"

#include "platform/fileio.h"

namespace vnt::old {

void CStdioFile::WriteString(std::string_view text)
{
    for (char c : text) {
        if (c == '\n')
            text_ += '\r';
        text_ += c;
    }
}

bool CStdioFile::Close()
{
    return vnt::io::WriteFileAtomic(path_, text_);
}

} // namespace vnt::old
