#pragma once

// The text `qmprint print` prints: read from a file or the standard input a line at a time,
// decoded from its encoding, and laid on the pages of a document.

#include "engine/QmPrint.h"

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A text file is text: its control bytes (ESC, SI, BEL, NUL ...; C1 codes in UTF-8) would
// be taken by the printer as commands. Line feed, form feed and carriage return lay out the
// page, and tabs become blanks.
std::string MaskControls(std::string text);

enum class TInputEncoding { Guess, Utf8, Latin1, Cp1252 };

std::optional<TInputEncoding> InputEncodingByName(const std::string& name);

// The text file, or the standard input, read in blocks and handed out a line at a time:
// only the lines being read are held, never the whole text.
class TTextInput {
public:
    TTextInput() = default;
    TTextInput(const TTextInput&) = delete;
    TTextInput& operator=(const TTextInput&) = delete;
    ~TTextInput();

    // Opens `file` ("-" for the standard input); on failure says why on the error stream.
    bool Open(const std::string& file);

    // A file can be read again from its start (Restart); a pipe cannot.
    bool Seekable() const { return FSeekable; }
    // Reads the text again from where it started; false (with the reason in Error) when
    // that fails.
    bool Restart();

    // "'notes.txt'", or "the standard input".
    const std::string& Name() const { return FName; }

    // Whether anything but blanks, line ends and form feeds follows: something a page would
    // show. Reads ahead as far as it needs to.
    bool HoldsText();

    // Whether the start of what follows (its first few kilobytes) looks like binary data
    // rather than text: a NUL byte, or more control bytes than others. Reads ahead as far
    // as it needs to.
    bool LooksBinary();

    // The next line, without its line feed; false at the end of the text or on a read error.
    // `printable`, when given, gets the length of the run of printable ASCII that starts the
    // line, found in the same look as its end.
    bool NextLine(std::string_view& line, std::size_t* printable = nullptr);

    // Whether the text from the start of the line NextLine gave last to its end is
    // well-formed UTF-8; that line comes again next. A file is read again from there; the
    // standard input, which cannot go back, is held from there as far as it was read.
    bool RestIsUtf8();

    // Why reading failed; empty while it has not.
    const std::string& Error() const { return FError; }

    // Called every few milliseconds while a pipe or a terminal has nothing more to read yet.
    void SetWhileWaiting(std::function<void()> wait) { FWhileWaiting = std::move(wait); }

private:
    static constexpr std::size_t Block = 256 * 1024;

    // Reads more after what is held, first dropping the bytes before `keep`. False at the
    // end of the text or on a read error.
    bool Fill(std::size_t keep);

    std::string FName;
    int FFd = -1;
    bool FSeekable = false;
    std::string FBuffer;
    std::size_t FEnd = 0;   // bytes held in FBuffer
    std::size_t FPos = 0;   // the first byte not handed out yet
    std::size_t FLine = 0;  // the start of the line handed out last
    off_t FOffset = 0;      // where FBuffer[0] lies in the text
    off_t FStart = 0;       // where the text starts in a file
    bool FAtEnd = false;
    std::string FError;
    std::function<void()> FWhileWaiting;
};

// How the bytes of a line become the UTF-8 text of the page in one pass: decoded from the
// input's encoding, tabs to the next multiple of eight columns as a terminal shows them,
// and control characters as '?' unless the text goes raw.
class TLineIntake {
public:
    TLineIntake(TInputEncoding encoding, bool raw) : FRaw(raw) { SetEncoding(encoding); }

    // Latin-1 and CP1252 take the page's text of each byte from 0x80 up from a table.
    void SetEncoding(TInputEncoding encoding);
    TInputEncoding Encoding() const { return FEncoding; }

    // `piece`, a line or a part of one between form feeds, as the page shows it.
    void Take(std::string_view piece, std::string& out) const;

private:
    TInputEncoding FEncoding;
    const bool FRaw;
    std::array<std::string, 128> FHighBytes;
};

// One line of the file per line of the page, from column 1; a page holds `linesPerPage`
// lines, and a form feed starts a new page. A page is begun only when text comes for it, so
// blank lines or a form feed at the end of the file eject no empty sheet; form feeds in a
// row still give the empty pages a printer would. Without a named encoding, text that is
// not valid UTF-8 is taken as CP1252, which reads Latin-1 files as well (its extra
// characters lie where Latin-1 has only control codes): lines of ASCII read alike either
// way, so the question is put at the first line that is not. A document holds at most
// `window` pages: when another is needed, `windowFull` takes the document away (and false
// from it ends the reading) and the text goes on in a new one. `pageBegun`, when given, is
// called as each page after the text's first is begun. False on a read error.
bool WriteText(TQmPrinter& printer, TTextInput& in, TInputEncoding encoding, bool raw, int linesPerPage,
    std::size_t window = SIZE_MAX, const std::function<bool()>& windowFull = {},
    const std::function<void()>& pageBegun = {});

// Says on the error stream why `in` could not be read; the exit code, 1.
int ReadError(const TTextInput& in);
