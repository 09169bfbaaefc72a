// Page-wise flash programming, verification and read-back through the generation's code memory
// operations, and the page CRC as the chip's CRC engine computes it.
#include <cstring>
#include <memory>
#include <vector>

#include "boards/debug/koraldebugif.h"
#include "boards/firmware/heximage.h"

namespace {

// Flash pages (of pageSize bytes) that hold data in the image, in increasing order. The image's
// own page size may differ from the flash's.
std::vector<std::uint32_t> DataPages(const CHexImage& image, std::uint32_t pageSize)
{
    std::vector<std::uint32_t> pages;
    const int first = image.FirstUsedPage();
    if (first < 0)
        return pages;
    const int last = image.LastUsedPage();
    const std::uint64_t imagePage = image.GetPageSize();
    for (int ip = first; ip <= last; ++ip) {
        if (!image.IsPageUsed(ip))
            continue;
        const std::uint64_t lo = static_cast<std::uint64_t>(ip) * imagePage;
        const std::uint64_t hi = lo + imagePage - 1;
        for (std::uint64_t fp = lo / pageSize; fp <= hi / pageSize; ++fp) {
            const std::uint64_t from = std::max(lo, fp * pageSize);
            const std::uint64_t to = std::min(hi, fp * pageSize + pageSize - 1);
            if ((pages.empty() || pages.back() != fp) &&
                image.IsAnySet(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)))
                pages.push_back(static_cast<std::uint32_t>(fp));
        }
    }
    return pages;
}

void Report(ProgressFunc progress, int percent)
{
    if (progress)
        progress(percent);
}

} // namespace

void CKoralDebugIf::CodeAddressOfFlat(std::uint32_t flat, std::uint16_t* address, int* bank)
{
    if (flat < 0x8000) {
        *address = static_cast<std::uint16_t>(flat);
        *bank = 0;
    } else {
        *address = static_cast<std::uint16_t>((flat & 0xFFFF) | 0x8000);
        *bank = static_cast<int>(0x80 + flat / 0x8000);
    }
}

int CKoralDebugIf::CheckUnlocked()
{
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        return DBGERR_COMM_FAILURE;
    return (status & DBGSTATUS_DEBUG_LOCKED) ? DBGERR_DEBUG_LOCKED : DBGERR_SUCCESS;
}

int CKoralDebugIf::ProgramFlash(CHexImage* image, ProgressFunc progress, BOOL append)
{
    if (!image || !m_pPageBuffer)
        return DBGERR_COMM_FAILURE;
    if (const int rc = CheckUnlocked(); rc != DBGERR_SUCCESS)
        return rc;
    Report(progress, 0);
    const std::uint32_t pageSize = PageSize();
    const std::vector<std::uint32_t> pages = DataPages(*image, pageSize);
    if (pages.empty())
        return DBGERR_SUCCESS;
    const auto pageCount = static_cast<std::uint32_t>(GetFlashPageCount());
    // Without code banks a page from 64 KB on would land on a page of the lower 64 KB.
    if (pages.back() >= pageCount || (m_codeBankCount == 0 && pages.back() * pageSize >= 0x10000))
        return DBGERR_IMAGE_TOO_LARGE;
    const auto todo = static_cast<int>(pages.size());
    int done = 0;
    for (const std::uint32_t p : pages) {
        const std::uint32_t flat = p * pageSize;
        std::uint16_t address = 0;
        int bank = 0;
        CodeAddressOfFlat(flat, &address, &bank);
        if (append) {
            if (ReadCodeMemory(address, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr) !=
                static_cast<int>(pageSize))
                return DBGERR_COMM_FAILURE;
        } else {
            std::memset(m_pPageBuffer, 0xFF, pageSize);
        }
        for (std::uint32_t i = 0; i < pageSize; ++i)
            if (image->IsSet(flat + i))
                m_pPageBuffer[i] = image->GetByte(flat + i);
        if (WriteCodeMemory(address, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr, 1, 0) !=
            static_cast<int>(pageSize))
            return DBGERR_COMM_FAILURE;
        ++done;
        Report(progress, 100 * done / todo);
    }
    return DBGERR_SUCCESS;
}

int CKoralDebugIf::ProgramFlash(const char* hexFileName, ProgressFunc progress, BOOL append)
{
    std::unique_ptr<CHexImage> image(CHexImage::Create(static_cast<std::uint32_t>(GetFlashPageShift())));
    if (!image || !image->LoadHexFile(hexFileName))
        return DBGERR_COMM_FAILURE;
    const int result = ProgramFlash(image.get(), progress, append);
    Trace("ProgramFlash(*pHexFileName=%s, *ProgressFunc=..., append=%d) = %d", hexFileName, append, result);
    return result;
}

int CKoralDebugIf::VerifyFlash(CHexImage* image, ProgressFunc progress)
{
    if (!image || !m_pPageBuffer)
        return DBGERR_COMM_FAILURE;
    if (const int rc = CheckUnlocked(); rc != DBGERR_SUCCESS)
        return rc;
    Report(progress, 0);
    const std::uint32_t pageSize = PageSize();
    const std::vector<std::uint32_t> pages = DataPages(*image, pageSize);
    const auto pageCount = static_cast<std::uint32_t>(GetFlashPageCount());
    const auto todo = static_cast<int>(pages.size());
    int done = 0;
    for (const std::uint32_t p : pages) {
        // Data the flash cannot hold (past its last page, or from 64 KB on without code banks,
        // where the read would reach another page) does not match it.
        if (p >= pageCount || (m_codeBankCount == 0 && p * pageSize >= 0x10000))
            return DBGERR_VERIFY_MISMATCH;
        const std::uint32_t flat = p * pageSize;
        std::uint16_t address = 0;
        int bank = 0;
        CodeAddressOfFlat(flat, &address, &bank);
        if (ReadCodeMemory(address, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr) !=
            static_cast<int>(pageSize))
            return DBGERR_COMM_FAILURE;
        for (std::uint32_t i = 0; i < pageSize; ++i)
            if (image->IsSet(flat + i) && image->GetByte(flat + i) != m_pPageBuffer[i])
                return DBGERR_VERIFY_MISMATCH;
        ++done;
        Report(progress, 100 * done / todo);
    }
    return DBGERR_SUCCESS;
}

int CKoralDebugIf::VerifyFlash(const char* hexFileName, ProgressFunc progress)
{
    std::unique_ptr<CHexImage> image(CHexImage::Create(static_cast<std::uint32_t>(GetFlashPageShift())));
    if (!image || !image->LoadHexFile(hexFileName))
        return DBGERR_HEX_FILE_READ;
    return VerifyFlash(image.get(), progress);
}

int CKoralDebugIf::ReadFlash(CHexImage* image, ProgressFunc progress)
{
    if (!image || !m_pPageBuffer)
        return DBGERR_COMM_FAILURE;
    if (const int rc = CheckUnlocked(); rc != DBGERR_SUCCESS)
        return rc;
    Report(progress, 0);
    const std::uint32_t pageSize = PageSize();
    const int pageCount = GetFlashPageCount();
    for (int p = 0; p < pageCount; ++p) {
        const std::uint32_t flat = static_cast<std::uint32_t>(p) * pageSize;
        std::uint16_t address = 0;
        int bank = 0;
        CodeAddressOfFlat(flat, &address, &bank);
        if (ReadCodeMemory(address, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr) !=
            static_cast<int>(pageSize))
            return DBGERR_COMM_FAILURE;
        for (std::uint32_t i = 0; i < pageSize; ++i) {
            CHexImage::Cell cell = image->GetCell(flat + i);
            cell.value = m_pPageBuffer[i];
            cell.set = 1;
        }
        Report(progress, 100 * (p + 1) / pageCount);
    }
    return DBGERR_SUCCESS;
}

int CKoralDebugIf::ReadFlash(const char* hexFileName, ProgressFunc progress)
{
    std::unique_ptr<CHexImage> image(CHexImage::Create(static_cast<std::uint32_t>(GetFlashPageShift())));
    if (!image)
        return DBGERR_COMM_FAILURE;
    const int result = ReadFlash(image.get(), progress);
    if (result != DBGERR_SUCCESS)
        return result;
    return image->WriteHexFile(hexFileName) ? DBGERR_SUCCESS : DBGERR_HEX_FILE_WRITE;
}

std::uint16_t CKoralDebugIf::CalcCodePageCrc(const std::uint8_t* pPageData)
{
    if (!pPageData)
        return 0;
    std::uint16_t crc = 0xFFFF;
    const std::uint32_t pageSize = PageSize();
    for (std::uint32_t i = 0; i < pageSize; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (pPageData[i] >> bit & 1) != 0;
            const bool top = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (in != top)
                crc ^= 0x8005;
        }
    }
    Trace("CalcCodePageCrc(pPageData=0x%08X) = 0x%04X", TracePointer(pPageData), crc);
    return crc;
}
