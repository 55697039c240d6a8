#pragma once

// What the commands' argument loops share: options with and without a value, at most one
// FILE, --help, and usage errors that name the problem and point at the command's help.

#include "Commands.h"

#include "engine/QmPrint.h"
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
};

// Walks `args`; an option's value follows it or is joined to it by '=' ("--port=x"). The
// one argument that is not an option goes to `file` ("-" included); with `file` null, none
// is allowed. Returns an exit code when the command should stop there: 0 after showing
// --help, 2 after a usage error.
std::optional<int> ParseArguments(
    const TCommand& command, const Arguments& args, const std::vector<TOption>& options, std::string* file);

// "qmprint print: PROBLEM", the synopsis and where the help is, on the error stream; 2.
int UsageError(const TCommand& command, const std::string& problem);

void ShowHelp(const TCommand& command);

// A whole number from `low` to `high` written in decimal digits only.
std::optional<int> WholeNumber(const std::string& text, int low, int high);

// A Fast model by identifier or display name; when there is none, says so with the list of
// models on the error stream.
std::optional<TPrinterModel> FastModelByName(const TCommand& command, const std::string& name);

// The answerer of a command that prints: the operator's questions go to `next`, but the
// error box of a failed Fast job is left out, as the command says the job's result itself
// in one line (the result holds the same text).
class TToolAnswerer : public TDialogAnswerer {
public:
    explicit TToolAnswerer(std::shared_ptr<TDialogAnswerer> next) : FNext(std::move(next)) {}
    TDialogAnswer Answer(const TDialogRequest& request) override;

private:
    std::shared_ptr<TDialogAnswerer> FNext;
};
