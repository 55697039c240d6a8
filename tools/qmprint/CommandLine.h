#pragma once

// What the commands' argument loops share: options with and without a value, at most one
// FILE, --help, and usage errors that name the problem and point at the command's help.

#include "Commands.h"

#include "engine/QmPrintTypes.h"
#include "platform/ui/TDialogAnswerer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TOption {
    const char* Name;  // "--model"
    // What the value must be, for the error text ("a model name"); null for a flag.
    const char* Needs;
    // Takes the value (empty for a flag); false refuses it.
    std::function<bool(const std::string& value)> Take;
    // The value's name in the help ("NAME"); null for a flag.
    const char* Argument = nullptr;
    // What the option does, with its default, for the help.
    const char* Help = "";
};

// Walks `args`; an option's value follows it or is joined to it by '=' ("--port=x"), and
// "--" ends the options. The one argument that is not an option goes to `file` ("-"
// included); with `file` null, none is allowed. Returns an exit code when the command
// should stop there: 0 after showing --help or --version, 2 after a usage error.
std::optional<int> ParseArguments(
    const TCommand& command, const Arguments& args, const std::vector<TOption>& options, std::string* file);

// "qmprint print: PROBLEM", the synopsis and where the help is, on the error stream; 2.
int UsageError(const TCommand& command, const std::string& problem);

// The command's synopsis, summary, one option a line and its details, within 80 columns.
void ShowHelp(const TCommand& command, const std::vector<TOption>& options);

// "qmprint 1.2.3" on the output stream.
void ShowVersion();

// `text` wrapped at 80 columns, each line after the first indented by `indent` blanks.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t first = 0);

// A whole number from `low` to `high` written in decimal digits only.
std::optional<int> WholeNumber(const std::string& text, int low, int high);

// A Fast model by identifier or display name; when there is none, says so with the list of
// models on the error stream.
std::optional<TPrinterModel> FastModelByName(const TCommand& command, const std::string& name);

// The answerer of a command that prints: the operator's questions go to `next`, but the
// error box of a failed Fast job is left out, as the command says the job's result itself
// in one line (the result holds the same text). A printer problem (retry or cancel) asks
// the operator only on a terminal; without one it is answered Cancel unseen, and the result
// line tells it.
class TToolAnswerer : public TDialogAnswerer {
public:
    explicit TToolAnswerer(std::shared_ptr<TDialogAnswerer> next) : FNext(std::move(next)) {}
    TDialogAnswer Answer(const TDialogRequest& request) override;

    // Whether the operator was shown `text` as a question, so that the result line need
    // not repeat it.
    static bool Shown(const std::string& text);

private:
    std::shared_ptr<TDialogAnswerer> FNext;
};

// `text` with its line breaks as blanks, for a one-line message.
std::string OneLine(const std::string& text);

// "printing to 'PORT' failed after N page(s): WHY", WHY left out when the operator saw it.
std::string PrintFailure(const std::string& port, const std::string& pages, const std::string& why);
