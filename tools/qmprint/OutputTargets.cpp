#include "OutputTargets.h"

void AddOutputTargetOptions(std::vector<TOption>& options, TOutputTargets& targets, bool reports)
{
    auto text = [](std::string& into) { return [&into](const std::string& v) { return !(into = v).empty(); }; };
    options.push_back({"--port", "a port, device or file name", text(targets.Port)});
    options.push_back({"--pdf", "a file name", text(targets.Pdf)});
    if (!reports)
        return;
    options.push_back({"--output", "preview, grid or print",
        [&targets](const std::string& v) { return (targets.Output = v) == "preview" || v == "grid" || v == "print"; }});
    options.push_back({"--screenshot", "a PNG file name", text(targets.Screenshot)});
    options.push_back({"--xlsx", "an .xlsx file name", text(targets.Xlsx)});
}

std::optional<std::string> ReportTargetConflict(const TOutputTargets& t)
{
    if (t.Fast() && t.Windows())
        return "--port prints in Fast mode and --pdf in Windows mode: give one";
    if ((t.Fast() || t.Windows()) && !t.Output.empty() && t.Output != "print")
        return "--port and --pdf print; they go with --output print only";
    if (!t.Screenshot.empty() && t.Output != "preview" && t.Output != "grid")
        return "--screenshot is for --output preview or grid";
    if (!t.Xlsx.empty() && (!t.Output.empty() || t.Fast() || t.Windows()))
        return "--xlsx exports the report instead of printing it: give no --output, --port or --pdf";
    return std::nullopt;
}
