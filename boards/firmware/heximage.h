#pragma once
// A sparse byte image of a memory (board firmware, chip flash), read from and written to Intel HEX
// files. Memory is held in pages of 2^shift cells; only touched pages exist, kept in a map ordered
// by page number, so an image costs memory in proportion to the pages it holds whatever addresses
// they lie at.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CHexImage {
public:
    // One byte of the image: its value and whether anything stored it.
    struct Cell {
        std::uint8_t value = 0xFF;
        std::uint8_t set = 0;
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
    Cell& GetCell(std::uint32_t address);
    std::uint32_t GetPageSize() const { return 1u << shift_; }
    void Clear();

    // 1 once a loaded file held an extended linear address record; cleared by Clear.
    std::uint32_t extendedAddressSeen = 0;

private:
    explicit CHexImage(std::uint32_t shift) : shift_(shift) {}
    std::string FormatHex(int* dataBytes) const;
    const Cell* FindPage(std::uint32_t page) const;
    Cell* Page(std::uint32_t page);
    bool PageHasSetCell(const Cell* cells) const;

    std::uint32_t shift_;
    std::map<std::uint32_t, std::unique_ptr<Cell[]>> pages_;
    // The page last reached for writing: loading touches one page many times in a row.
    std::uint32_t lastPage_ = 0;
    Cell* lastCells_ = nullptr;
};
