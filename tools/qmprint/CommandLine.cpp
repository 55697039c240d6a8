/*
 * Walks a command's arguments left to right, handing each option's value to the callback in the
 * command's own table, and turns mistakes into exit code 2 with text on the error stream.
 * ParseArguments gives back an exit code when the command must end and nothing when it may go on,
 * so a caller tests the result before it uses what the callbacks stored. The answerer at the end
 * works apart from this, filtering dialog requests while a command runs.
 */
#include "CommandLine.h"

#include "fast/TFastEmulator.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <sys/stat.h>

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

std::optional<int> ParseArguments(
    const TCommand& command, const Arguments& args, const std::vector<TOption>& options, std::string* file)
{
    // Options ahead of --help have already been taken when it is met, and a faulty one ahead of it
    // ends in 2 rather than 0.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            ShowHelp(command);
            return 0;
        }
        // "--port=x" is "--port x".
        const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        // With no '=' the position is npos and the whole argument is the name; "--port=x" has it
        // at 6, giving "--port" and later "x".
        const std::string name = a.substr(0, equals);
        const TOption* option = nullptr;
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
            if (equals == std::string::npos && i + 1 >= args.size())
                return UsageError(command, a + " needs " + option->Needs);
            // The next argument is consumed whatever it looks like, so "--title --help" sets a
            // title. Only the first '=' splits: "--title=a=b" gives "a=b".
            const std::string value = equals != std::string::npos ? a.substr(equals + 1) : args[++i];
            if (!option->Take(value))
                return UsageError(command, name + " needs " + option->Needs + ", not '" + value + "'");
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return UsageError(command, "unknown option '" + name + "'");
        } else if (!file) {
            return UsageError(command, "unexpected argument '" + a + "'");
        } else if (!file->empty()) {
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

void ShowHelp(const TCommand& command)
{
    Synopsis(command, std::cout);
    std::string summary = command.Summary;
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    std::cout << "\n" << summary << ".\n";
    if (*command.Details)
        std::cout << "\n" << command.Details;
}

std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    // At most four digits keeps stoi from throwing on overflow; "0012" reads as 12, "00012" is
    // refused, as are signs and blanks.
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
    for (int m = 0; m < PrinterModelCount; ++m)
        std::cerr << "  " << PrinterModelNames()[static_cast<std::size_t>(m)] << "  ("
                  << ModelDisplayName(static_cast<TPrinterModel>(m)) << ")\n";
    return std::nullopt;
}

TDialogAnswer TToolAnswerer::Answer(const TDialogRequest& request)
{
    // The button list must be exactly OK: an error that offers a choice still goes to the next
    // answerer.
    if (request.Type == mtError && request.ButtonOrder() == std::vector<TMsgDlgBtn>{mbOK})
        return DefaultAnswer(request);
    return FNext->Answer(request);
}
