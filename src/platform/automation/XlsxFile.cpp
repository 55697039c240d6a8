#include "platform/automation/XlsxFile_p.h"

#include "platform/automation/Variant.h"
#include "platform/automation/XlsxWriterLibrary_p.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

using qmprint::detail::TXlsxWriterLibrary;

namespace {

// The number format index files use for a date typed without a format of its own: the
// reader shows it in its locale's short date.
constexpr std::uint16_t ShortDateIndex = 14;
// Stands in for a format index inside the cache, so it must stay a number that no entry of
// TWorkbook::Formats can have.
constexpr std::uint32_t TypedDate = 0xFFFFFFFFu;

class TFormatCache {
public:
    TFormatCache(const TXlsxWriterLibrary& xlsx, lxw_workbook* file, const TWorkbook& workbook)
        : FXlsx(xlsx),
          FFile(file),
          FWorkbook(workbook)
    {
    }

    lxw_format* For(const TCell& cell)
    {
        std::uint32_t format = cell.Format;
        if (format == 0 && cell.Kind == TCellKind::Date)
            format = TypedDate;
        if (format == 0 && cell.Align <= 1)
            return nullptr;
        const std::uint64_t key = (std::uint64_t{format} << 8) | cell.Align;
        if (key == FLastKey)
            return FLast;
        auto [it, added] = FFormats.try_emplace(key, nullptr);
        if (added) {
            lxw_format* made = FXlsx.workbook_add_format(FFile);
            if (format == TypedDate)
                FXlsx.format_set_num_format_index(made, ShortDateIndex);
            else if (format != 0)
                FXlsx.format_set_num_format(made, FWorkbook.FileFormats[format].c_str());
            if (cell.Align > 1)
                FXlsx.format_set_align(made, static_cast<std::uint8_t>(cell.Align - 1));
            it->second = made;
        }
        FLastKey = key;
        FLast = it->second;
        return FLast;
    }

private:
    const TXlsxWriterLibrary& FXlsx;
    lxw_workbook* FFile;
    const TWorkbook& FWorkbook;
    std::unordered_map<std::uint64_t, lxw_format*> FFormats;
    // A key uses 40 bits at most, so all ones matches none and the first call cannot return the
    // null FLast by mistake.
    std::uint64_t FLastKey = ~std::uint64_t{0};
    lxw_format* FLast = nullptr;
};

[[noreturn]] void Fail(const std::string& path, const std::string& why, const std::string& member)
{
    throw EOleError("'" + member + "': cannot write \"" + path + "\": " + why, member);
}

// A descriptor closed with its owner.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

// The new file that takes the place of a target once it is whole. It is made in the target's
// folder (the rename stays on one file system) without a name where the file system allows,
// so that a killed host leaves nothing behind; a link target has the file it names replaced,
// and the replacement keeps the old file's permissions and, where allowed, its owner.
class TReplacement {
public:
    TReplacement(const std::string& path, const std::string& member) : FPath(path), FMember(member) {}
    ~TReplacement()
    {
        if (!FTempName.empty())
            ::unlink(FTempName.c_str());
    }
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    // `named`: the file must have a name from the start (for a writer that opens it by name).
    void Open(bool named)
    {
        struct stat st {};
        const bool exists = ::stat(FPath.c_str(), &st) == 0;
        FTarget = FPath;
        if (exists && !S_ISREG(st.st_mode)) {
            // A device or a pipe takes the bytes as they come; there is nothing to replace.
            // A pipe nobody reads is refused at once rather than waited on for ever.
            FFd.Reset(::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (FFd.Get() < 0)
                Fail(errno);
            ::fcntl(FFd.Get(), F_SETFL, ::fcntl(FFd.Get(), F_GETFL) & ~O_NONBLOCK);
            FInPlace = true;
            return;
        }
        // A file we may not write is not ours to replace.
        if (exists && ::access(FPath.c_str(), W_OK) != 0)
            Fail(errno);
        if (exists)
            if (char* real = ::realpath(FPath.c_str(), nullptr)) {
                FTarget = real;
                std::free(real);
            }
        const std::size_t slash = FTarget.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : FTarget.substr(0, slash));
        const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
        if (!named)
            FFd.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (FFd.Get() < 0 && (named || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
            OpenNamed(exists ? mode : 0666);
        if (FFd.Get() < 0)
            Fail(errno);
        if (exists) {
            ::fchmod(FFd.Get(), mode);
            if (::fchown(FFd.Get(), st.st_uid, st.st_gid) != 0) {
                // Only the owner's own files keep their owner: nothing lost.
            }
        }
    }

    const std::string& TempName() const { return FTempName; }

    // Copies the whole of `from` into the file.
    void CopyFrom(int from)
    {
        char buffer[1 << 16];
        off_t offset = 0;
        while (true) {
            const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Fail(errno);
            if (got == 0)
                return;
            offset += got;
            for (ssize_t done = 0; done < got;) {
                const ssize_t n = ::write(FFd.Get(), buffer + done, static_cast<std::size_t>(got - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    Fail(errno);
                done += n;
            }
        }
    }

    // Puts the whole file in the target's place.
    void Commit()
    {
        if (FInPlace) {
            if (::close(FFd.Release()) != 0 && errno != EINTR)
                Fail(errno);
            return;
        }
        if (::fdatasync(FFd.Get()) != 0)
            Fail(errno);
        if (FTempName.empty())
            Name();
        if (::rename(FTempName.c_str(), FTarget.c_str()) != 0)
            Fail(errno);
        FTempName.clear();
    }

private:
    [[noreturn]] void Fail(int error) const { ::Fail(FPath, std::strerror(error), FMember); }

    // A free name beside the target, made with the creation mask as any new file is.
    void OpenNamed(mode_t mode)
    {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = FTarget + ".";
            for (int k = 0; k < 6; ++k)
                name += letters[random() % (sizeof letters - 1)];
            FFd.Reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (FFd.Get() >= 0) {
                FTempName = name;
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }

    // A link cannot replace an existing name: the file gets a free name of its own first.
    void Name()
    {
        const std::string fdPath = "/proc/self/fd/" + std::to_string(FFd.Get());
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            std::string name = FTarget + ".XXXXXX";
            const int probe = ::mkstemp(name.data());
            if (probe < 0)
                Fail(errno);
            ::close(probe);
            ::unlink(name.c_str());
            if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                || ::linkat(FFd.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                FTempName = name;
                return;
            }
            error = errno;
        }
        Fail(error);
    }

    std::string FPath;
    std::string FMember;
    std::string FTarget;
    std::string FTempName;
    TFd FFd;
    bool FInPlace = false;
};

// Writes the workbook with the library into the file `path`; it may name a descriptor.
void WriteWith(const TXlsxWriterLibrary& xlsx, const TWorkbook& workbook, const std::string& target,
    const std::string& path, const std::string& member)
{
    // Rows go out in order, so the writer may keep only the current one.
    lxw_workbook_options options{};
    options.constant_memory = 1;
    // The library's own default ignores the user's choice of a temporary folder.
    char* temporary = std::getenv("TMPDIR");
    options.tmpdir = temporary && *temporary ? temporary : nullptr;
    lxw_workbook* file = xlsx.workbook_new_opt(path.c_str(), &options);
    if (!file)
        Fail(target, "the file cannot be made", member);
    TFormatCache formats(xlsx, file, workbook);
    lxw_error error = LXW_NO_ERROR;
    int tmpfileError = 0;
    std::string sheetFailure;
    for (const auto& sheet : workbook.Sheets) {
        lxw_worksheet* out = xlsx.workbook_add_worksheet(file, sheet->Name.c_str());
        if (!out) {
            error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        for (std::size_t column = 0; column < sheet->ColumnWidths.size(); ++column)
            if (sheet->ColumnWidths[column] > 0)
                xlsx.worksheet_set_column(out, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                    sheet->ColumnWidths[column], nullptr);
        bool written = false;
        if (sheet->Failure().empty())
            sheet->ForEachRow([&](std::uint32_t row, const std::vector<TCell>& cells, const char* texts) {
                for (std::size_t column = 0; column < cells.size() && error == LXW_NO_ERROR; ++column) {
                    const TCell& cell = cells[column];
                    const auto r = static_cast<lxw_row_t>(row);
                    const auto c = static_cast<lxw_col_t>(column);
                    lxw_format* format = formats.For(cell);
                    if (cell.Kind != TCellKind::Empty || format)
                        written = true;
                    switch (cell.Kind) {
                    case TCellKind::Empty:
                        error = format ? xlsx.worksheet_write_blank(out, r, c, format) : LXW_NO_ERROR;
                        break;
                    case TCellKind::Number:
                    case TCellKind::Date: error = xlsx.worksheet_write_number(out, r, c, cell.Number, format); break;
                    case TCellKind::Boolean:
                        error = xlsx.worksheet_write_boolean(out, r, c, cell.Number != 0, format);
                        break;
                    case TCellKind::Text:
                        error = xlsx.worksheet_write_string(out, r, c, texts + cell.Text.Offset, format);
                        break;
                    }
                }
            });
        // Rows kept in a temporary file that cannot be read back would make a sheet that
        // silently lacks them.
        if (!sheet->Failure().empty())
            sheetFailure = sheet->Failure();
        // The library keeps a sheet's rows in a temporary file and lets go of it only when
        // the sheet has some: an empty sheet would leave its descriptor open for good.
        if (!written && out->optimize_tmpfile) {
            std::fclose(out->optimize_tmpfile);
            out->optimize_tmpfile = nullptr;
        }
        // The library does not look whether its writes there went through: a temporary
        // folder that filled up would leave the rows cut without a word.
        errno = 0;
        if (out->optimize_tmpfile && tmpfileError == 0
            && (std::fflush(out->optimize_tmpfile) != 0 || std::ferror(out->optimize_tmpfile)))
            tmpfileError = errno != 0 ? errno : EIO;
        if (error != LXW_NO_ERROR || !sheetFailure.empty())
            break;
    }
    const lxw_error closed = xlsx.workbook_close(file);
    if (!sheetFailure.empty())
        Fail(target, sheetFailure, member);
    if (tmpfileError != 0)
        Fail(
            target, std::string("the rows cannot be kept in a temporary file: ") + std::strerror(tmpfileError), member);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        Fail(target, xlsx.lxw_strerror(error), member);
}

}  // namespace

void WriteXlsxFile(const TWorkbook& workbook, const std::string& path, const std::string& member)
{
    // Before the target is touched: without the writer nothing can be made of it.
    std::string missing;
    const TXlsxWriterLibrary* xlsx = qmprint::detail::XlsxWriter(&missing);
    if (!xlsx)
        Fail(path, "the spreadsheet writer cannot be loaded: " + missing, member);
    TReplacement replacement(path, member);
    // The library writes into memory, where no disk fills up under it (it would tell its
    // trouble on the standard error and name no reason); the copy onto the disk is ours and
    // knows why it fails. Where memory files cannot be opened by name, it writes the
    // replacement itself.
    TFd memory(::memfd_create("qmprint-xlsx", MFD_CLOEXEC));
    const std::string memoryPath = "/proc/self/fd/" + std::to_string(memory.Get());
    if (memory.Get() >= 0 && ::access(memoryPath.c_str(), W_OK) == 0) {
        // A target that cannot be replaced is told before the work of writing.
        replacement.Open(false);
        WriteWith(*xlsx, workbook, path, memoryPath, member);
        replacement.CopyFrom(memory.Get());
    } else {
        replacement.Open(true);
        WriteWith(*xlsx, workbook, path, replacement.TempName().empty() ? path : replacement.TempName(), member);
    }
    replacement.Commit();
}
