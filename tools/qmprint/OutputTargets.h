#pragma once

// Where `print` and `run` send what they make: the options that name it, parsed in one
// place, and which of them cannot go together.

#include "CommandLine.h"

#include <optional>
#include <string>
#include <vector>

struct TOutputTargets {
    std::string Port;        // --port: Fast bytes to a port, device or file
    std::string Pdf;         // --pdf: Windows mode on the built-in PDF printer
    std::string Output;      // --output (run): preview, grid or print
    std::string Xlsx;        // --xlsx (run): the report as a spreadsheet instead
    std::string Screenshot;  // --screenshot (run): the window --output opens, as a picture

    // A target that prints in Fast mode, or in Windows mode.
    bool Fast() const { return !Port.empty(); }
    bool Windows() const { return !Pdf.empty(); }
};

// Adds the options of the targets to `options`: --port and --pdf, and for a report's run
// (`reports`) --output, --xlsx and --screenshot.
void AddOutputTargetOptions(std::vector<TOption>& options, TOutputTargets& targets, bool reports);

// The first problem with the targets given, as a usage error says it; none when they go
// together. Only a report's targets are checked here: a text's --port and --pdf choose its
// mode, and the mode's own check names every option of the other mode.
std::optional<std::string> ReportTargetConflict(const TOutputTargets& targets);
