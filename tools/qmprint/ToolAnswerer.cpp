// The printing commands' answerer and result line, apart from the argument parsing: these
// need the library's dialog layer, which the emulator, built without the library, does not.
#include "CommandLine.h"

#include <algorithm>
#include <mutex>

#include <unistd.h>

namespace {

std::mutex shownLock;
std::vector<std::string> shownTexts;

}  // namespace

TDialogAnswer TToolAnswerer::Answer(const TDialogRequest& request)
{
    if (request.Type == mtError && request.ButtonOrder() == std::vector<TMsgDlgBtn>{mbOK})
        return DefaultAnswer(request);
    // A printer problem (retry or cancel) without a terminal to answer it.
    if (request.Type == mtError && request.ButtonOrder() == std::vector<TMsgDlgBtn>{mbRetry, mbCancel}
        && ::isatty(STDIN_FILENO) != 1)
        return DefaultAnswer(request);
    {
        std::lock_guard lock(shownLock);
        shownTexts.push_back(request.Text);
    }
    return FNext->Answer(request);
}

bool TToolAnswerer::Shown(const std::string& text)
{
    std::lock_guard lock(shownLock);
    return std::find(shownTexts.begin(), shownTexts.end(), text) != shownTexts.end();
}

std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text)
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    return line;
}

std::string PrintFailure(const std::string& port, const std::string& pages, const std::string& why)
{
    const std::string head = "printing to '" + port + "' failed after " + pages + " page(s)";
    if (TToolAnswerer::Shown(why))
        return head + " (the problem above)";
    return head + ": " + OneLine(why);
}
