#include "platform/ui/TConsoleAnswerer.h"

#include <unistd.h>

#include <cctype>
#include <iostream>
#include <string>

namespace {

std::string WithoutAccelerator(const std::string& caption)
{
    std::string plain;
    for (char c : caption)
        if (c != '&')
            plain += c;
    return plain;
}

// The character after the first '&', in its own case: "Yes to &All" gives 'A'. Without a '&' that
// has a character after it, the first character stands in; an empty caption gives '\0'.
char AcceleratorOf(const std::string& caption)
{
    const auto at = caption.find('&');
    if (at == std::string::npos || at + 1 >= caption.size())
        return caption.empty() ? '\0' : caption[0];
    return caption[at + 1];
}

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char may hold for bytes above
    // 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string CaptionOfResult(const TDialogRequest& request, TModalResult result)
{
    for (TMsgDlgBtn button : request.ButtonOrder())
        if (ModalResultOf(button) == result)
            return WithoutAccelerator(MsgDlgButtonCaption(button));
    return std::to_string(result);
}

}  // namespace

TConsoleAnswerer::TConsoleAnswerer() : FIn(isatty(STDIN_FILENO) ? &std::cin : nullptr), FOut(&std::cerr) {}

TConsoleAnswerer::TConsoleAnswerer(std::istream* in, std::ostream& out) : FIn(in), FOut(&out) {}

TDialogAnswer TConsoleAnswerer::Answer(const TDialogRequest& request)
{
    std::lock_guard lock(FMutex);
    if (request.Kind == TDialogKind::InputQuery)
        return AskInput(request);
    return AskMessage(request);
}

TDialogAnswer TConsoleAnswerer::AskMessage(const TDialogRequest& request)
{
    std::ostream& out = *FOut;
    const TDialogAnswer fallback = DefaultAnswer(request);
    if (!request.Caption.empty())
        out << request.Caption << ": ";
    out << request.Text << '\n';

    std::vector<TMsgDlgBtn> choices;
    for (TMsgDlgBtn button : request.ButtonOrder())
        if (button != mbHelp)
            choices.push_back(button);
    if (choices.size() <= 1 || FIn == nullptr) {
        if (choices.size() > 1)
            out << "  -> " << CaptionOfResult(request, fallback.Result) << '\n';
        out.flush();
        return fallback;
    }

    std::string menu;
    for (TMsgDlgBtn button : choices) {
        if (!menu.empty())
            menu += '/';
        menu += WithoutAccelerator(MsgDlgButtonCaption(button));
    }
    menu += " [" + CaptionOfResult(request, fallback.Result) + "]? ";

    std::string line;
    while (true) {
        out << menu;
        out.flush();
        if (!std::getline(*FIn, line))
            return fallback;
        const std::string typed = Lower(Trimmed(line));
        if (typed.empty())
            return fallback;
        for (TMsgDlgBtn button : choices) {
            const std::string caption = MsgDlgButtonCaption(button);
            const bool byName = typed == Lower(WithoutAccelerator(caption));
            const bool byLetter = typed.size() == 1
                && typed[0] == std::tolower(static_cast<unsigned char>(AcceleratorOf(caption)));
            if (byName || byLetter) {
                TDialogAnswer answer;
                answer.Result = ModalResultOf(button);
                return answer;
            }
        }
    }
}

TDialogAnswer TConsoleAnswerer::AskInput(const TDialogRequest& request)
{
    std::ostream& out = *FOut;
    if (!request.Caption.empty())
        out << request.Caption << ": ";
    out << request.Prompt;
    if (FIn == nullptr) {
        out << " -> Cancel\n";
        out.flush();
        return DefaultAnswer(request);
    }
    out << " [" << request.Value << "] ";
    out.flush();
    std::string line;
    if (!std::getline(*FIn, line))
        return DefaultAnswer(request);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    TDialogAnswer answer;
    answer.Result = mrOk;
    answer.Ok = true;
    answer.Value = line.empty() ? request.Value : line;
    return answer;
}
