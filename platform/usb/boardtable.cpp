/*
 * Reads board rows from two text files and answers which USB ids belong to a board type. The first
 * lookup parses both files into a cache, and later lookups copy from it under a mutex. A reload
 * only drops the cache, so the files are read again at the next lookup.
 */
#include "platform/usb/boardtable.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace vnt::usb {
namespace {

// Runs of tabs and spaces count as one separator, so an empty column can't be expressed: the
// fields after it move left.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == '\t' || line[i] == ' '))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != '\t' && line[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::mutex g_mutex;
std::optional<std::vector<BoardIdRow>> g_table;

std::vector<BoardIdRow> ReadTable(const std::filesystem::path& path)
{
    // A file that can't be read counts as an empty table, so either file may be absent.
    const auto bytes = io::ReadFile(path, 1u << 20);
    if (!bytes)
        return {};
    return ParseBoardTable(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace

std::vector<BoardIdRow> ParseBoardTable(std::string_view text)
{
    std::vector<BoardIdRow> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before the checks below, so that `continue` can't repeat a line; on the last
        // line it passes text.size() and ends the loop.
        start = end + 1;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto f = Fields(line);
        if (f.size() < 3)
            continue;
        const auto type = vnt::io::ParseHex16(f[0]);
        const auto vid = vnt::io::ParseHex16(f[1]);
        const auto pid = vnt::io::ParseHex16(f[2]);
        if (type && vid && pid)
            rows.push_back({*type, {*vid, *pid}});
        if (end == text.size())
            break;
    }
    return rows;
}

// Returns a copy, so callers can go through the rows without the lock while another thread
// reloads.
std::vector<BoardIdRow> BoardTable()
{
    std::lock_guard lock(g_mutex);
    if (!g_table) {
        auto rows = ReadTable(paths::ShareDir() / "boards.tsv");
        auto user = ReadTable(paths::DataDir() / "boards.tsv");
        rows.insert(rows.end(), user.begin(), user.end());
        g_table = std::move(rows);
    }
    return *g_table;
}

void ReloadBoardTable()
{
    std::lock_guard lock(g_mutex);
    g_table.reset();
}

// The linear search for repeats keeps table order: rows giving ids A, B, A return A, B.
std::vector<UsbId> IdsOfBoardType(std::uint16_t boardType)
{
    std::vector<UsbId> ids;
    for (const auto& row : BoardTable())
        if (row.boardType == boardType && std::find(ids.begin(), ids.end(), row.id) == ids.end())
            ids.push_back(row.id);
    return ids;
}

} // namespace vnt::usb
