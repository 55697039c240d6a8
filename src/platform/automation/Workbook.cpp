#include "platform/automation/Workbook_p.h"

#include "platform/automation/NumberFormat_p.h"
#include "platform/automation/Variant.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <strings.h>
#include <unistd.h>

namespace {

// Sixteen megabytes of rows in memory: a sheet of a few hundred thousand cells never moves a
// block out, and a million rows keep the memory of fifty thousand.
constexpr std::size_t DefaultMemoryLimit = std::size_t{16} << 20;
std::size_t memoryLimit = DefaultMemoryLimit;

}  // namespace

struct TSheet::TBlock {
    std::vector<std::vector<TCell>> Rows;  // up to the block's last row made
    std::string Texts;                     // of its text cells
    bool Resident = true;
    bool Dirty = true;         // differs from its copy in the file, or has none
    bool Kept = false;         // has a copy in the file
    std::int64_t Offset = 0;   // of that copy
    std::size_t Size = 0;      // of that copy
    std::size_t Capacity = 0;  // the room at Offset
    std::size_t Bytes = 0;     // in memory, as last measured
    std::uint64_t Used = 0;    // the sheet's clock at its last use
};

// The temporary file of a sheet's blocks: made when the first block moves out, without a
// name, so that it goes with the descriptor whatever ends the process.
class TSheet::TSpill {
public:
    ~TSpill()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    // Writes `bytes` at the block's place when they fit there, else at the end. False with
    // the reason when the file cannot take them.
    bool Write(TBlock& block, const std::string& bytes, std::string& error)
    {
        if (FFd < 0 && !Open(error))
            return false;
        std::int64_t at = block.Kept && bytes.size() <= block.Capacity ? block.Offset : FEnd;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::pwrite(FFd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = std::strerror(n < 0 ? errno : ENOSPC);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        if (at == FEnd) {
            FEnd += static_cast<std::int64_t>(bytes.size());
            block.Capacity = bytes.size();
        }
        block.Kept = true;
        block.Offset = at;
        block.Size = bytes.size();
        return true;
    }

    bool Read(const TBlock& block, std::string& bytes, std::string& error) const
    {
        bytes.resize(block.Size);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::pread(
                FFd, bytes.data() + done, bytes.size() - done, block.Offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? std::strerror(errno) : "the file was cut short";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    bool Open(std::string& error)
    {
        const char* folder = std::getenv("TMPDIR");
        const std::string dir = folder && *folder ? folder : "/tmp";
        FFd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (FFd < 0) {
            std::string name = dir + "/qmprint-sheet-XXXXXX";
            FFd = ::mkostemp(name.data(), O_CLOEXEC);
            if (FFd >= 0)
                ::unlink(name.c_str());
        }
        if (FFd < 0)
            error = std::strerror(errno);
        return FFd >= 0;
    }

    int FFd = -1;
    std::int64_t FEnd = 0;
};

TSheet::TSheet() = default;

TSheet::~TSheet() = default;

void TSheet::SetMemoryLimit(std::size_t bytes)
{
    memoryLimit = bytes > 0 ? bytes : DefaultMemoryLimit;
}

std::size_t TSheet::Measure(const TBlock& block) const
{
    // What the allocator hands out: each row's cells are one allocation with its header.
    std::size_t bytes = block.Rows.capacity() * sizeof(std::vector<TCell>) + block.Texts.capacity();
    for (const std::vector<TCell>& cells : block.Rows)
        if (cells.capacity() > 0)
            bytes += cells.capacity() * sizeof(TCell) + 16;
    return bytes;
}

TSheet::TBlock& TSheet::Block(std::uint32_t row, bool change) const
{
    const std::size_t index = (row - 1) / BlockRows;
    if (index != FCurrent) {
        if (FCurrent < FBlocks.size() && FBlocks[FCurrent]->Resident) {
            TBlock& left = *FBlocks[FCurrent];
            const std::size_t bytes = Measure(left);
            FResident = FResident - left.Bytes + bytes;
            left.Bytes = bytes;
        }
        if (FBlocks.size() <= index) {
            FBlocks.reserve(index + 1);
            while (FBlocks.size() <= index)
                FBlocks.push_back(std::make_unique<TBlock>());
        }
        if (!FBlocks[index]->Resident)
            Load(index);
        FCurrent = index;
        if (FResident > memoryLimit)
            Evict(index);
    }
    TBlock& block = *FBlocks[index];
    block.Used = ++FClock;
    if (change)
        block.Dirty = true;
    return block;
}

void TSheet::Load(std::size_t index) const
{
    TBlock& block = *FBlocks[index];
    std::string bytes;
    std::string error;
    block.Resident = true;
    block.Dirty = false;
    if (!FSpill->Read(block, bytes, error)) {
        // The rows are lost: the sheet says so, and is never written as if it were whole.
        if (FFailure.empty())
            FFailure = "the rows kept in a temporary file cannot be read back: " + error;
        block.Bytes = 0;
        return;
    }
    std::uint32_t count = 0;
    std::size_t at = 0;
    // A copy that does not hold what its counts say was changed under the sheet.
    auto take = [&](void* into, std::size_t size) {
        if (size > bytes.size() - at)
            return false;
        std::memcpy(into, bytes.data() + at, size);
        at += size;
        return true;
    };
    bool whole = take(&count, sizeof count) && count <= BlockRows;
    if (whole)
        block.Rows.resize(count);
    for (std::size_t r = 0; whole && r < block.Rows.size(); ++r) {
        std::uint32_t n = 0;
        whole = take(&n, sizeof n) && n <= MaxColumns && n * sizeof(TCell) <= bytes.size() - at;
        if (whole) {
            block.Rows[r].resize(n);
            whole = n == 0 || take(block.Rows[r].data(), n * sizeof(TCell));
        }
    }
    if (!whole) {
        if (FFailure.empty())
            FFailure = "the rows kept in a temporary file cannot be read back: the file was changed";
        block.Rows.clear();
        block.Bytes = 0;
        return;
    }
    block.Texts.assign(bytes, at, std::string::npos);
    block.Bytes = Measure(block);
    FResident += block.Bytes;
}

void TSheet::Evict(std::size_t keep) const
{
    std::string bytes;
    while (FResident > memoryLimit && !FInMemory) {
        TBlock* oldest = nullptr;
        for (std::size_t i = 0; i < FBlocks.size(); ++i)
            if (i != keep && FBlocks[i]->Resident && FBlocks[i]->Bytes > 0
                && (!oldest || FBlocks[i]->Used < oldest->Used))
                oldest = FBlocks[i].get();
        if (!oldest)
            return;
        if (oldest->Dirty) {
            bytes.clear();
            auto put = [&](const void* from, std::size_t size) { bytes.append(static_cast<const char*>(from), size); };
            const auto count = static_cast<std::uint32_t>(oldest->Rows.size());
            put(&count, sizeof count);
            for (const std::vector<TCell>& cells : oldest->Rows) {
                const auto n = static_cast<std::uint32_t>(cells.size());
                put(&n, sizeof n);
                put(cells.data(), n * sizeof(TCell));
            }
            bytes += oldest->Texts;
            if (!FSpill)
                FSpill = std::make_unique<TSpill>();
            std::string error;
            // A temporary folder that cannot take the rows leaves them in memory: the sheet
            // stays whole, only larger.
            if (!FSpill->Write(*oldest, bytes, error)) {
                FInMemory = true;
                return;
            }
        }
        std::vector<std::vector<TCell>>().swap(oldest->Rows);
        std::string().swap(oldest->Texts);
        oldest->Resident = false;
        oldest->Dirty = false;
        FResident -= oldest->Bytes;
        oldest->Bytes = 0;
    }
}

TCell& TSheet::At(std::uint32_t row, std::uint32_t column)
{
    if (row > FRowCount)
        FRowCount = row;
    std::vector<std::vector<TCell>>& rows = Block(row, true).Rows;
    const std::size_t r = (row - 1) % BlockRows;
    if (rows.size() <= r)
        rows.resize(r + 1);
    std::vector<TCell>& cells = rows[r];
    if (cells.size() < column)
        cells.resize(column);
    return cells[column - 1];
}

const TCell* TSheet::Find(std::uint32_t row, std::uint32_t column) const
{
    if (row < 1 || row > FRowCount)
        return nullptr;
    const std::vector<std::vector<TCell>>& rows = Block(row, false).Rows;
    const std::size_t r = (row - 1) % BlockRows;
    if (r >= rows.size() || column > rows[r].size())
        return nullptr;
    return &rows[r][column - 1];
}

std::string_view TSheet::TextOf(std::uint32_t row, const TCell& cell) const
{
    const std::string& texts = Block(row, false).Texts;
    return {texts.data() + cell.Text.Offset, cell.Text.Length};
}

void TSheet::SetText(std::uint32_t row, std::uint32_t column, std::string_view text)
{
    TCell& cell = At(row, column);
    // A text overwritten keeps its bytes in the block's buffer: cells are rarely rewritten,
    // and the buffer goes with the block.
    std::string& texts = FBlocks[FCurrent]->Texts;
    if (texts.size() + text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw EOleError("'Value': the worksheet holds too much text", "Value");
    cell.Kind = TCellKind::Text;
    cell.Text.Offset = static_cast<std::uint32_t>(texts.size());
    cell.Text.Length = static_cast<std::uint32_t>(text.size());
    texts.append(text);
    texts.push_back('\0');
}

void TSheet::ForEachRow(
    const std::function<void(std::uint32_t row, const std::vector<TCell>& cells, const char* texts)>& visit) const
{
    for (std::size_t index = 0; index < FBlocks.size(); ++index) {
        const TBlock& block = Block(static_cast<std::uint32_t>(index * BlockRows + 1), false);
        for (std::size_t r = 0; r < block.Rows.size(); ++r)
            visit(static_cast<std::uint32_t>(index * BlockRows + r), block.Rows[r], block.Texts.data());
    }
}

TWorkbook::TWorkbook()
{
    AddSheet();
}

TSheet& TWorkbook::AddSheet()
{
    // Sheets are held by pointer so that a returned reference stays valid when the list grows.
    auto sheet = std::make_unique<TSheet>();
    sheet->Name = "Sheet" + std::to_string(Sheets.size() + 1);
    Sheets.push_back(std::move(sheet));
    Changed = true;
    return *Sheets.back();
}

std::uint32_t TWorkbook::FormatNumber(const std::string& code, const TFormatSettings& settings)
{
    if (strcasecmp(code.c_str(), "General") == 0)
        return 0;
    // The size before the insertion is the index the new code gets: the first one after "General"
    // is 1. Both lists below must grow together, as one index serves both.
    auto [it, added] = FormatIndex.try_emplace(code, static_cast<std::uint32_t>(Formats.size()));
    if (added) {
        Formats.push_back(code);
        FileFormats.push_back(FileFormatCode(code, settings));
    }
    return it->second;
}
