/*
 * Reads text from a file or the standard input and sets it line by line on a printer's pages. The
 * bytes collect in one buffer that Fill refills; the checks that look ahead and NextLine work on
 * the part from FPos to FEnd, and looking ahead uses nothing up. WriteText takes the lines,
 * settles a guessed encoding at the first line that is not ASCII, and passes what is not plain
 * through TLineIntake. A line is a view into the buffer, good only until the next call that may
 * read. A read error stays in FError and stops reading until Restart clears it.
 */
#include "TextInput.h"

#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

// Rewrites the string in place, which works because `out` never passes `i`. The two bytes C2 85,
// UTF-8 for the control U+0085, shrink to one '?'.
std::string MaskControls(std::string text)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\f' && c != '\r' && c != '\t') || c == 0x7F) {
            text[out++] = '?';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            text[out++] = '?';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    return text;
}

std::optional<TInputEncoding> InputEncodingByName(const std::string& name)
{
    const std::string n = LowerCase(name);
    if (n == "utf-8" || n == "utf8")
        return TInputEncoding::Utf8;
    if (n == "latin1" || n == "latin-1" || n == "iso-8859-1")
        return TInputEncoding::Latin1;
    if (n == "cp1252" || n == "windows-1252")
        return TInputEncoding::Cp1252;
    return std::nullopt;
}

TTextInput::~TTextInput()
{
    // Descriptor 0 is the standard input, which Open borrows and does not open, so it is left
    // open.
    if (FFd > 0)
        ::close(FFd);
}

bool TTextInput::Open(const std::string& file)
{
    FName = file == "-" ? std::string("the standard input") : "'" + file + "'";
    if (file == "-") {
        FFd = STDIN_FILENO;
    } else {
        // A directory opens on Linux and fails only on the first read: say it plainly.
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::cerr << "qmprint print: " << FName << " is a folder; give a file\n";
            return false;
        }
        FFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0) {
            std::cerr << "qmprint print: cannot read " << FName << ": " << std::strerror(errno) << "\n";
            return false;
        }
    }
    struct stat info {};
    // Only a regular file counts as seekable. Anything else, such as a pipe, has to keep in memory
    // whatever may be read again.
    FSeekable = ::fstat(FFd, &info) == 0 && S_ISREG(info.st_mode);
    if (FSeekable) {
        // A redirected standard input may already have been read in part, so Restart goes back to
        // the present offset, not to 0.
        const off_t at = ::lseek(FFd, 0, SEEK_CUR);
        FSeekable = at >= 0;
        FOffset = FStart = std::max<off_t>(at, 0);
    }
    return true;
}

bool TTextInput::Restart()
{
    if (!FSeekable || ::lseek(FFd, FStart, SEEK_SET) != FStart) {
        FError = FSeekable ? std::strerror(errno) : "it cannot be read again";
        return false;
    }
    FOffset = FStart;
    // The buffered bytes are dropped because the descriptor is back at FStart and the next Fill
    // reads them anew.
    FPos = FEnd = FLine = 0;
    FAtEnd = false;
    FError.clear();
    return true;
}

// Looks for anything but white space without using it up: Fill(FPos) discards only bytes before
// the read position. `seen` skips the white space already checked. An empty input gives false, and
// so does one that fails before any text.
bool TTextInput::HoldsText()
{
    for (std::size_t seen = 0;;) {
        const std::string_view ahead(FBuffer.data() + FPos + seen, FEnd - FPos - seen);
        if (ahead.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos)
            return true;
        seen = FEnd - FPos;
        if (!Fill(FPos))
            return false;
    }
}

bool TTextInput::LooksBinary()
{
    constexpr std::size_t probe = 4096;
    // One read may bring less than the probe, above all from a pipe, so this goes on until 4096
    // bytes are held or no more come.
    while (FEnd - FPos < probe && Fill(FPos)) {}
    const std::string_view head(FBuffer.data() + FPos, std::min(FEnd - FPos, probe));
    if (head.find('\0') != std::string_view::npos)
        return true;
    // Line ends, tabs and form feeds are a text's own.
    const auto controls = std::count_if(head.begin(), head.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f') || b == 0x7F;
    });
    // More than half must be controls: 5 of 10 bytes still pass as text, 6 do not. An empty input
    // is not binary.
    return static_cast<std::size_t>(controls) * 2 > head.size();
}

// Returns the next line without its line feed and, when asked, the length of the printable ASCII
// run it starts with. False means the end or a read error.
bool TTextInput::NextLine(std::string_view& line, std::size_t* printable)
{
    // What has been looked at stays looked at when more is read: a long line from a pipe
    // that comes a little at a time is read through once.
    for (std::size_t seen = 0, run = 0;;) {
        // Taken afresh on each round, because Fill moves the bytes and may reallocate the buffer.
        const char* start = FBuffer.data() + FPos;
        const std::size_t held = FEnd - FPos;
        // A line feed is no printable character: the run ends at it or before it.
        if (printable && run == seen)
            run += PrintableAsciiRun(std::string_view(start + seen, held - seen));
        // The printable run holds no line feed, so the search can start behind it.
        const std::size_t from = std::max(seen, run);
        if (const void* feed = std::memchr(start + from, '\n', held - from)) {
            line = std::string_view(start, static_cast<const char*>(feed) - start);
            // RestIsUtf8 uses FLine to come back to the start of this line.
            FLine = FPos;
            FPos += line.size() + 1;
            if (printable)
                *printable = run;
            return true;
        }
        seen = held;
        if (!Fill(FPos)) {
            // After a read error the unfinished line is held back; only a true end of input makes
            // the remaining bytes a last line.
            if (FPos == FEnd || !FError.empty())
                return false;
            line = std::string_view(FBuffer.data() + FPos, FEnd - FPos);  // the last line has no line feed
            FLine = FPos;
            FPos = FEnd;
            if (printable)
                *printable = run;
            return true;
        }
    }
}

// Checks from the start of the line NextLine last returned to the end of the input, then steps
// back so that NextLine returns that line again. The caller's view of the line is stale
// afterwards.
bool TTextInput::RestIsUtf8()
{
    // Kept as an offset in the input, since positions in the buffer shift with each Fill.
    const off_t line = FOffset + static_cast<off_t>(FLine);
    std::size_t checked = FLine;
    bool valid = true;
    for (;;) {
        // Whole lines only: a sequence cut by the end of a block would not be valid, and
        // none runs over a line feed.
        std::size_t upTo = FEnd;
        if (!FAtEnd) {
            const std::string_view in(FBuffer.data() + checked, FEnd - checked);
            const std::size_t feed = in.rfind('\n');
            // With no line feed held yet, the piece to check is empty and the loop reads on.
            upTo = feed == std::string_view::npos ? checked : checked + feed + 1;
        }
        if (!IsValidUtf8(std::string_view(FBuffer.data() + checked, upTo - checked))) {
            valid = false;
            break;
        }
        checked = upTo;
        if (FAtEnd || !FError.empty())
            break;
        // A seekable file can let go of what was checked and seek back later. Other inputs keep
        // everything from the line on, so the buffer grows to hold the rest of the input.
        const std::size_t keep = FSeekable ? checked : static_cast<std::size_t>(line - FOffset);
        const off_t before = FOffset;
        Fill(keep);  // at the end, the last line is looked at on the next round
        // Follows the shift Fill made: if it dropped 4000 bytes, a position of 5000 becomes 1000.
        checked -= static_cast<std::size_t>(FOffset - before);
    }
    if (line >= FOffset) {
        FPos = static_cast<std::size_t>(line - FOffset);
    } else if (::lseek(FFd, line, SEEK_SET) == line) {
        FOffset = line;
        FPos = FEnd = 0;
        // Without this, Fill would refuse to read the rest a second time.
        FAtEnd = false;
    } else {
        FError = std::strerror(errno);
    }
    return valid;
}

// Drops the first `keep` bytes of the buffer and reads more behind the rest. With keep 100, FPos
// 120 and FEnd 150, 50 bytes move to the front, FPos becomes 20, FEnd 50, and FOffset grows by
// 100. True only when new bytes came.
bool TTextInput::Fill(std::size_t keep)
{
    if (FAtEnd || !FError.empty())
        return false;
    if (keep > 0) {
        std::memmove(FBuffer.data(), FBuffer.data() + keep, FEnd - keep);
        FEnd -= keep;
        FPos -= std::min(FPos, keep);
        FLine -= std::min(FLine, keep);
        FOffset += static_cast<off_t>(keep);
    }
    if (FBuffer.size() - FEnd < Block)
        FBuffer.resize(std::max(FBuffer.size() * 2, FEnd + Block));
    if (FWhileWaiting && !FSeekable) {
        // Calls FWhileWaiting about every 20 ms while nothing arrives. Any other result of poll,
        // an error too, ends the wait and leaves the outcome to read.
        for (pollfd ready{FFd, POLLIN, 0}; ::poll(&ready, 1, 20) == 0;)
            FWhileWaiting();
    }
    for (;;) {
        const ssize_t got = ::read(FFd, FBuffer.data() + FEnd, FBuffer.size() - FEnd);
        if (got > 0) {
            FEnd += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            FAtEnd = true;
            return false;
        }
        // A read interrupted by a signal is tried again, not taken as a failure.
        if (errno != EINTR) {
            FError = std::strerror(errno);
            return false;
        }
    }
}

// Works out the UTF-8 text of each byte from 0x80 up once, so that Take only looks it up. In
// Latin-1 the byte E9 is stored in slot 0x69 as C3 A9.
void TLineIntake::SetEncoding(TInputEncoding encoding)
{
    FEncoding = encoding;
    if (encoding != TInputEncoding::Latin1 && encoding != TInputEncoding::Cp1252)
        return;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::string& text = FHighBytes[static_cast<std::size_t>(byte - 0x80)];
        text.clear();
        AppendUtf8(text,
            encoding == TInputEncoding::Latin1
                ? char32_t(byte)
                : DecodeCharFromCodePage(static_cast<unsigned char>(byte), TCodePage::CP1252));
        if (!FRaw)
            text = MaskControls(text);
    }
}

void TLineIntake::Take(std::string_view piece, std::string& out) const
{
    out.clear();
    std::size_t column = 0;
    for (std::size_t i = 0; i < piece.size();) {
        const std::size_t run = PrintableAsciiRun(piece.substr(i));
        out.append(piece, i, run);
        column += run;
        i += run;
        if (i == piece.size())
            break;
        const auto byte = static_cast<unsigned char>(piece[i]);
        if (byte == '\t') {
            // Tab stops lie every 8 columns: from column 3 a tab adds 5 spaces, from column 8 a
            // full 8.
            const std::size_t next = (column / 8 + 1) * 8;
            out.append(next - column, ' ');
            column = next;
            ++i;
        } else if (byte < 0x80) {
            // A carriage return inside a line stays even when controls are masked.
            out.push_back(FRaw || byte == '\r' ? static_cast<char>(byte) : '?');
            ++column;
            ++i;
        } else if (FEncoding == TInputEncoding::Latin1 || FEncoding == TInputEncoding::Cp1252) {
            out += FHighBytes[byte - 0x80];
            ++column;
            ++i;
        } else {
            // A byte that starts no well-formed sequence stays as it is, one column wide.
            const std::size_t start = i;
            // ReadUtf8 moves `i` on, so the bytes from `start` to `i` are what is copied.
            const char32_t c = ReadUtf8(piece, i);
            if (!FRaw && c >= 0x80 && c <= 0x9F)
                out.push_back('?');
            else
                out.append(piece, start, i - start);
            ++column;
        }
    }
}

// Page breaks are owed and paid only when text follows, so blank lines or form feeds at the end
// make no empty page. False means a read error; a stop asked for by `windowFull` still returns
// true.
bool WriteText(TQmPrinter& printer, TTextInput& in, TInputEncoding encoding, bool raw, int linesPerPage,
    std::size_t window, const std::function<bool()>& windowFull, const std::function<void()>& pageBegun)
{
    printer.StartDoc();
    bool stopped = false;
    TLineIntake intake(encoding, raw);
    int line = 0;
    int pageBreaks = 0;  // owed before the next text
    std::string text;
    // `plain`: the piece is printable ASCII, which every encoding reads as it is.
    auto put = [&](std::string_view piece, bool plain) {
        if (++line > linesPerPage) {
            ++pageBreaks;
            line = 1;
        }
        // An empty line takes its row but writes nothing and pays no break.
        if (piece.empty())
            return;
        for (; pageBreaks > 0 && !stopped; --pageBreaks) {
            if (printer.PageCount() < window) {
                printer.NewPage();
            } else {
                // Once `window` pages are held, the callback deals with them and says whether to
                // go on; a new document then starts in either case.
                stopped = !windowFull();
                printer.StartDoc();
            }
            if (pageBegun)
                pageBegun();
        }
        if (stopped)
            return;
        if (plain) {
            printer.WriteStd(1, static_cast<std::uint8_t>(line), piece);
            return;
        }
        intake.Take(piece, text);
        printer.WriteStd(1, static_cast<std::uint8_t>(line), text);
    };
    std::size_t plain = 0;
    for (std::string_view bytes; !stopped && in.NextLine(bytes, &plain);) {
        // Most lines hold no form feed, tab, control character or byte from 0x80 up: they
        // go to the page as they are, looked at once.
        if (plain == bytes.size() || (plain + 1 == bytes.size() && bytes.back() == '\r')) {
            put(bytes.substr(0, plain), true);
            continue;
        }
        if (intake.Encoding() == TInputEncoding::Guess && !IsAscii(bytes)) {
            // This check moves the buffer, so `bytes` must not be touched again before NextLine
            // renews it.
            intake.SetEncoding(in.RestIsUtf8() ? TInputEncoding::Utf8 : TInputEncoding::Cp1252);
            continue;  // the same line again
        }
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
        for (std::size_t feed; (feed = bytes.find('\f')) != std::string_view::npos; bytes.remove_prefix(feed + 1)) {
            if (feed > 0)
                put(bytes.substr(0, feed), false);
            ++pageBreaks;
            // The next piece counts up to row 1: in "a\fb" on row 5, a stays on row 5 and b opens
            // the next page.
            line = 0;
        }
        put(bytes, false);
    }
    return in.Error().empty();
}

int ReadError(const TTextInput& in)
{
    std::cerr << "qmprint print: cannot read " << in.Name() << ": " << in.Error() << "\n";
    return 1;
}
