#pragma once

// The designer's runs go through `qmprint run` itself (RunCommand), so that a report runs,
// fails and reports in the designer exactly as it does from the shell: the form as it stands
// is written into a scratch folder, its SQLite databases named relative to the form's own
// folder, and the command is given that file.

#include <string>
#include <vector>

class TComponent;

struct TRunOutcome {
    int Exit = 1;     // the command's exit code: 0 done, 1 failed, 2 a usage error
    std::string Out;  // what it wrote to the output stream
    std::string Err;  // and to the error stream (a failure's one line)
    // The error text without the command's prefix and line end, for a window.
    std::string Problem() const;
};

// Runs `qmprint run` on a copy of `form` with `arguments` after the file (--component NAME,
// --output preview, --port FILE ...). `formFolder` is where the form's file is (or would be
// saved): relative database names are taken from there. Never raises.
TRunOutcome RunFormCopy(
    const TComponent& form, const std::string& formFolder, const std::vector<std::string>& arguments);
