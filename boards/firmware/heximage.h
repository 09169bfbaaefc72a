#pragma once
// A sparse byte image of a memory (board firmware, chip flash), read from and written to Intel HEX
// files. Memory is held in pages of 2^shift cells; only touched pages exist, kept in a map ordered
// by page number, so an image costs memory in proportion to the pages it holds whatever addresses
// they lie at. A page keeps its values as bytes and its set flags as bits (9/8 byte per cell).
#include <cstdint>
#include <map>
#include <memory>

class CHexImage {
public:
    // One byte of the image as GetCell hands it out: its value and whether anything stored it,
    // both writable, valid while the image keeps the page.
    struct Cell {
        // The set flag: one bit of the page's flags.
        class Flag {
        public:
            Flag(std::uint8_t* byte, std::uint8_t mask) : byte_(byte), mask_(mask) {}
            operator std::uint8_t() const { return (*byte_ & mask_) ? 1 : 0; }
            Flag& operator=(int on)
            {
                *byte_ = static_cast<std::uint8_t>(on ? (*byte_ | mask_) : (*byte_ & ~mask_));
                return *this;
            }

        private:
            std::uint8_t* byte_;
            std::uint8_t mask_;
        };
        std::uint8_t& value;
        Flag set;
    };

    // A new empty image with pages of 2^shift cells; null for a shift above 24.
    static CHexImage* Create(std::uint32_t shift);
    virtual ~CHexImage();

    CHexImage(const CHexImage&) = delete;
    CHexImage& operator=(const CHexImage&) = delete;

    // Adds the file's data to the image. Returns the number of data bytes read; 0 when the path is
    // null or empty, the file cannot be opened, a record is bad (cells set by earlier records stay)
    // or the file holds no data.
    int LoadHexFile(const char* path);
    // Writes the set cells as an Intel HEX file, replacing the file only when the whole text was
    // written. Returns the number of data bytes written; 0 when the path is null or empty, the
    // image holds no page, or the file could not be written completely.
    int WriteHexFile(const char* path);
    int FirstUsedPage() const;
    int LastUsedPage() const;
    int IsPageUsed(int page) const;
    int IsSet(std::uint32_t address) const;
    int IsAnySet(std::uint32_t first, std::uint32_t last) const;
    std::uint8_t GetByte(std::uint32_t address) const;
    void ReadBytes(std::uint32_t address, std::uint32_t count, std::uint8_t* buffer) const;
    void SetByte(std::uint32_t address, std::uint8_t value);
    // The cell of an address, its page allocated first; the caller may change value and flag.
    Cell GetCell(std::uint32_t address);
    std::uint32_t GetPageSize() const { return 1u << shift_; }
    void Clear();

    // 1 once a loaded file held an extended linear address record; cleared by Clear.
    std::uint32_t extendedAddressSeen = 0;

private:
    // A page's storage: 2^shift values, then their set flags, one bit each (bit i & 7 of byte
    // i >> 3), rounded up to whole bytes.
    using PageData = std::unique_ptr<std::uint8_t[]>;

    explicit CHexImage(std::uint32_t shift) : shift_(shift) {}
    const std::uint8_t* FindPage(std::uint32_t page) const;
    std::uint8_t* Page(std::uint32_t page);
    std::uint32_t FlagBytes() const { return (GetPageSize() + 7) / 8; }
    bool PageHasSetCell(const std::uint8_t* data) const;
    static bool CellSet(const std::uint8_t* flags, std::uint32_t i) { return (flags[i >> 3] >> (i & 7)) & 1; }
    // Stores `count` bytes from `address` on (a loaded data record), page by page.
    void StoreBytes(std::uint32_t address, const std::uint8_t* data, std::uint32_t count);

    std::uint32_t shift_;
    std::map<std::uint32_t, PageData> pages_;
    // The page last reached for writing: loading touches one page many times in a row.
    std::uint32_t lastPage_ = 0;
    std::uint8_t* lastData_ = nullptr;
};
