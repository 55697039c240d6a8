// `qmprint print`'s text intake under each --encoding (and the guess when none is named),
// raw or not: the same text read from a file and from a pipe, in one document and in
// windows of a few pages, gives the same pages; the pages hold UTF-8 wherever the encoding
// decides every byte, and no control characters unless the text goes raw.
//
// Input: a byte choosing the encoding and raw, one the lines per page, one the window; then
// the text.

#include "FuzzSupport.h"

#include "TextInput.h"

#include "platform/text/Utf8.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

QTemporaryDir* Folder = nullptr;

using TPages = std::vector<std::string>;

void AddPages(const TQmPrinter& printer, TPages& pages)
{
    for (std::size_t i = 0; i < printer.PageCount(); ++i) {
        std::string page;
        for (const TWrite& item : printer.Page(i).Items)
            page += std::to_string(item.Line) + ":" + std::to_string(item.Col) + ":" + std::string(item.Text) + "\n";
        pages.push_back(page);
    }
}

std::string Describe(const TPages& pages)
{
    std::string out;
    for (std::size_t i = 0; i < pages.size(); ++i)
        out += "page " + std::to_string(i + 1) + ":\n" + pages[i];
    return out;
}

TPages Read(TTextInput& in, TInputEncoding encoding, bool raw, int lines, std::size_t window)
{
    TPages pages;
    TQmPrinter printer(nullptr);
    const bool read = WriteText(printer, in, encoding, raw, lines, window, [&] {
        AddPages(printer, pages);
        return true;
    });
    fuzz::Check(read, "the text could not be read: " + in.Error());
    AddPages(printer, pages);
    return pages;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    Folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const TInputEncoding encodings[] = {
        TInputEncoding::Guess, TInputEncoding::Utf8, TInputEncoding::Latin1, TInputEncoding::Cp1252};
    const TInputEncoding encoding = encodings[data[0] % 4];
    const bool raw = data[0] & 4;
    const int lines = 1 + data[1] % 80;
    const std::size_t window = 1 + data[2] % 4;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    const std::string path = QDir(Folder->path()).filePath("input.txt").toStdString();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        fuzz::Check(file && std::fwrite(text.data(), 1, text.size(), file) == text.size(), "cannot write the input");
        std::fclose(file);
    }
    TPages whole;
    {
        TTextInput in;
        fuzz::Check(in.Open(path), "cannot open the input");
        whole = Read(in, encoding, raw, lines, SIZE_MAX);
    }
    TPages windows;
    {
        TTextInput in;
        fuzz::Check(in.Open(path), "cannot open the input");
        windows = Read(in, encoding, raw, lines, window);
    }
    fuzz::Check(whole == windows,
        "the text reads differently in windows of " + std::to_string(window) + " pages:\n" + Describe(whole) + "---\n"
            + Describe(windows));

    // The same through a pipe on the standard input, which cannot be read again.
    int ends[2];
    fuzz::Check(::pipe(ends) == 0, "no pipe");
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    std::thread writer([&] {
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t put = ::write(ends[1], text.data() + at, text.size() - at);
            if (put < 0 && errno == EINTR)
                continue;  // libFuzzer's timer interrupts writes
            if (put <= 0)
                break;
            at += static_cast<std::size_t>(put);
        }
        ::close(ends[1]);
    });
    TPages piped;
    {
        TTextInput in;
        fuzz::Check(in.Open("-"), "cannot open the standard input");
        piped = Read(in, encoding, raw, lines, SIZE_MAX);
    }
    writer.join();
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    fuzz::Check(
        whole == piped, "the text reads differently from a pipe:\n" + Describe(whole) + "---\n" + Describe(piped));

    for (const std::string& page : whole) {
        if (encoding != TInputEncoding::Utf8)
            fuzz::Check(IsValidUtf8(page), "a page holds text that is not UTF-8:\n" + page);
        if (!raw)
            for (const char c : page)
                fuzz::Check(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\r',
                    "a control character on a page that is not raw:\n" + page);
    }
    return 0;
}
