/*
 * Builds the options that say where output goes and refuses targets that contradict each other.
 * Each option writes its value straight into a field of the caller's TOutputTargets during
 * parsing, so the conflict check means something only after the arguments have been parsed.
 */
#include "OutputTargets.h"

void AddOutputTargetOptions(std::vector<TOption>& options, TOutputTargets& targets, bool reports)
{
    // The handler keeps a reference to the field, so `targets` must outlive `options`. An empty
    // value makes it return false.
    auto text = [](std::string& into) { return [&into](const std::string& v) { return !(into = v).empty(); }; };
    options.push_back({"--port", "a port, device or file name", text(targets.Port), "PORT",
        reports ? "print Fast bytes to PORT: LPTn, PRN, cups:QUEUE, a device or a file (default: the form's FastPort)"
                : "Fast mode: send the bytes to PORT: LPTn, PRN, cups:QUEUE, a device or a file (default: LPT1)"});
    options.push_back({"--pdf", "a file name", text(targets.Pdf), "OUT.pdf",
        "print in Windows mode into the PDF file OUT.pdf through the built-in PDF printer"});
    if (!reports)
        return;
    // The word is stored before it is compared, so Output holds even a refused one.
    options.push_back({"--output", "preview, grid or print",
        [&targets](const std::string& v) { return (targets.Output = v) == "preview" || v == "grid" || v == "print"; },
        "WHERE",
        "preview, grid or print: open the page preview or the grid window (both need a display, or --screenshot), "
        "or print in the report's mode (default: the report's Preview on a desktop, print otherwise)"});
    options.push_back({"--screenshot", "a PNG file name", text(targets.Screenshot), "OUT.png",
        "with --output preview or grid: save the window as a picture and close it"});
    options.push_back({"--xlsx", "an .xlsx file name", text(targets.Xlsx), "OUT.xlsx",
        "export the report as a spreadsheet into OUT.xlsx (replacing it) instead of printing"});
}

std::optional<std::string> ReportTargetConflict(const TOutputTargets& t)
{
    if (t.Fast() && t.Windows())
        return "--port prints in Fast mode and --pdf in Windows mode: give one";
    // An empty Output passes: --pdf alone is fine, --pdf with --output grid is not.
    if ((t.Fast() || t.Windows()) && !t.Output.empty() && t.Output != "print")
        return "--port and --pdf print; they go with --output print only";
    if (!t.Screenshot.empty() && t.Output != "preview" && t.Output != "grid")
        return "--screenshot is for --output preview or grid";
    // Screenshot needs no test here: without --output it was refused above, and with --output this
    // line refuses it.
    if (!t.Xlsx.empty() && (!t.Output.empty() || t.Fast() || t.Windows()))
        return "--xlsx exports the report instead of printing it: give no --output, --port or --pdf";
    return std::nullopt;
}
