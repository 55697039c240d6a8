/*
 * Gives the commands one way to read arguments, report misuse and print help. ParseArguments walks
 * the arguments against a command's option table, hands values to the option's Take, and stops
 * early through ShowHelp, ShowVersion or UsageError with the exit code the caller must return; an
 * empty result means the command may go on. The same table feeds ShowHelp, so an option added
 * there is both accepted and described, and Wrapped lays out the text. WholeNumber and
 * FastModelByName turn text into checked values.
 */
#include "CommandLine.h"

#include "fast/TFastEmulator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Prefix(const TCommand& command)
{
    return std::string("qmprint ") + command.Name + ": ";
}

void Synopsis(const TCommand& command, std::ostream& out)
{
    out << "usage: qmprint " << command.Synopsis << "\n";
}

}  // namespace

// Fills each line of the text word by word and keeps the text's own line breaks. The first line
// starts at column `first`, for a caller that has already written that far: ShowHelp passes 24
// after printing a label. Only lines made by wrapping get the indent.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t first)
{
    constexpr std::size_t width = 80;
    // Characters, not bytes, count towards the width.
    auto length = [](const std::string& word) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx; leaving them out
        // counts a two-byte letter such as ñ once.
        return static_cast<std::size_t>(std::count_if(
            word.begin(), word.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    std::string out;
    std::size_t start = 0;
    bool firstLine = true;
    // The <= gives a turn to an empty last line, so a text that ends in a line break keeps it.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        std::size_t column = firstLine ? first : 0;
        if (!firstLine)
            out += '\n';
        // A line that starts with blanks (a row of a table) is kept as it stands.
        if (!line.empty() && line[0] == ' ') {
            out += line;
        } else {
            std::size_t at = 0;
            bool lineStart = true;
            while (at < line.size()) {
                const std::size_t wordEnd = std::min(line.find(' ', at), line.size());
                const std::string word = line.substr(at, wordEnd - at);
                // The 1 is the blank before the word: at column 76 a word of 3 still fits (80) and
                // one of 4 wraps. A word wider than the line is not split but stands on a line of
                // its own.
                if (!lineStart && column + 1 + length(word) > width) {
                    out += '\n' + std::string(indent, ' ');
                    column = indent;
                    lineStart = true;
                }
                if (!lineStart) {
                    out += ' ';
                    ++column;
                }
                out += word;
                column += length(word);
                lineStart = false;
                at = line.find_first_not_of(' ', wordEnd);
                if (at == std::string::npos)
                    break;
            }
        }
        firstLine = false;
        if (end == text.size())
            break;
        start = end + 1;
    }
    return out;
}

std::optional<int> ParseArguments(
    const TCommand& command, const Arguments& args, const std::vector<TOption>& options, std::string* file)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument are not options, and after "--" nothing is.
        const bool looksLikeOption = !optionsEnded && !a.empty() && a[0] == '-' && a != "-";
        if (looksLikeOption && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (looksLikeOption && (a == "--help" || a == "-h")) {
            ShowHelp(command, options);
            return 0;
        }
        if (looksLikeOption && (a == "--version" || a == "-V")) {
            ShowVersion();
            return 0;
        }
        // "--port=x" is "--port x".
        const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        const std::string name = a.substr(0, equals);
        const TOption* option = nullptr;
        if (looksLikeOption)
            for (const TOption& o : options)
                if (name == o.Name)
                    option = &o;
        if (option) {
            if (!option->Needs) {
                if (equals != std::string::npos)
                    return UsageError(command, name + " takes no value");
                option->Take(std::string());
                continue;
            }
            // The next argument is taken whatever it looks like, so "--model --help" makes
            // "--help" the value. The joined form "--model=" gives an empty value, and Take
            // decides whether that will do.
            if (equals == std::string::npos && i + 1 >= args.size())
                return UsageError(command, a + " needs " + option->Needs);
            const std::string value = equals != std::string::npos ? a.substr(equals + 1) : args[++i];
            if (!option->Take(value))
                return UsageError(command, name + " needs " + option->Needs + ", not '" + value + "'");
        } else if (looksLikeOption) {
            std::string names;
            for (const TOption& o : options)
                names += std::string(names.empty() ? "" : ", ") + o.Name;
            return UsageError(command,
                "unknown option '" + name + "'; the options are " + (names.empty() ? std::string() : names + ", ")
                    + "--help and --version");
        } else if (!file) {
            return UsageError(command, "unexpected argument '" + a + "'");
        } else if (!file->empty()) {
            // The string doubles as the mark that a FILE was seen, so the caller must pass it in
            // empty.
            return UsageError(command, "only one FILE may be given ('" + *file + "' and '" + a + "')");
        } else {
            *file = a;
        }
    }
    return std::nullopt;
}

int UsageError(const TCommand& command, const std::string& problem)
{
    std::cerr << Prefix(command) << problem << "\n";
    Synopsis(command, std::cerr);
    std::cerr << "Run 'qmprint " << command.Name << " --help' for more.\n";
    return 2;
}

void ShowHelp(const TCommand& command, const std::vector<TOption>& options)
{
    Synopsis(command, std::cout);
    std::string summary = command.Summary;
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    std::cout << "\n" << Wrapped(summary + ".", 0) << "\n\nOptions:\n";
    constexpr std::size_t helpColumn = 24;
    auto line = [](const std::string& label, const std::string& help) {
        std::string out = "  " + label;
        // At least two blanks part label and help. "--screenshot DIR" makes a label of 22
        // characters and just fits; one more would move the help to the next line.
        if (out.size() + 2 > helpColumn)
            out += "\n" + std::string(helpColumn, ' ');
        else
            out += std::string(helpColumn - out.size(), ' ');
        std::cout << out << Wrapped(help, helpColumn, helpColumn) << "\n";
    };
    for (const TOption& o : options)
        line(std::string("    ") + o.Name + (o.Argument ? std::string(" ") + o.Argument : std::string()), o.Help);
    line("-h, --help", "show this help and exit");
    line("-V, --version", "show the version and exit");
    line("    --", "end the options: what follows is FILE even if it starts with -");
    if (*command.Details)
        std::cout << "\n" << Wrapped(command.Details, 0);
}

void ShowVersion()
{
    std::cout << "qmprint " << QMPRINT_VERSION << "\n";
}

std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    // At most four digits keep stoi from overflowing, so a `high` above 9999 cannot be reached.
    // Signs and blanks are refused; leading zeros pass, so "007" gives 7.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

std::optional<TPrinterModel> FastModelByName(const TCommand& command, const std::string& name)
{
    if (const auto model = TFastEmulator::ModelByName(name))
        return model;
    std::cerr << Prefix(command) << "there is no Fast model called '" << name << "'; the models are:\n";
    // Walks the models by number, so TPrinterModel's values must run from 0 without gaps, with the
    // names in the same order.
    for (int m = 0; m < PrinterModelCount; ++m)
        std::cerr << "  " << PrinterModelNames()[static_cast<std::size_t>(m)] << "  ("
                  << ModelDisplayName(static_cast<TPrinterModel>(m)) << ")\n";
    return std::nullopt;
}
