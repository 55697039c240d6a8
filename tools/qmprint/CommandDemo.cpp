/*
 * Runs the demo command: a form holding a configured printer is written to text, read into a
 * second form and written again, and the two texts must match before the demo goes on. The printer
 * that came back then receives the sample invoice, and its pages are listed item by item and drawn
 * as character grids on the standard output. Last come either pictures saved in a folder or, where
 * the Qt platform has a screen, the print preview. RunDemo takes these steps in order, and
 * DemoCommand ties it to its name and help text.
 */
#include "CommandLine.h"

#include "DemoDocument.h"
#include "GridScreenshot.h"
#include "PreviewScreenshot.h"

#include "engine/QmPrint.h"
#include "fast/TFastPageStream.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

#include <QDir>
#include <QGuiApplication>

#include <iostream>
#include <memory>

namespace {

// Names the attributes in the set, joined by commas, or gives "-" for none. The index into
// FontTypeNames is cast to TFontType, so the names must stand in the order of the enumeration's
// values.
std::string FontText(TFastFont font)
{
    std::string out;
    for (std::size_t i = 0; i < FontTypeNames().size(); ++i)
        if (font.Contains(static_cast<TFontType>(i)))
            out += (out.empty() ? "" : ",") + FontTypeNames()[i];
    return out.empty() ? "-" : out;
}

// The page laid out on its grid, one character a column: the rules in box-drawing
// characters and each text from its column. The list of items says which are bold,
// double-wide or compressed; here they all take one column a character.
void DrawPage(const TPage& page, std::ostream& out)
{
    std::string rules;
    for (int line = 1; line <= page.LastLine; ++line) {
        TFastPageStream::BuildRuleLine(page, line, rules);
        std::u32string row = DecodeFromCodePage(rules, TCodePage::CP437);
        for (const TWrite& w : page.Items) {
            if (w.Line != line)
                continue;
            // Columns count from 1 and string indexes from 0, so column 5 writes at index 4.
            // Column 0 also starts at index 0 instead of wrapping round below zero.
            std::size_t column = w.Col > 0 ? w.Col - 1u : 0u;
            for (const char32_t c : DecodeUtf8(w.Text)) {
                // The row holds the rules first, so text replaces what is under it and later items
                // replace earlier ones. It grows with blanks when text runs past its end.
                if (row.size() <= column)
                    row.resize(column + 1, U' ');
                row[column++] = c;
            }
        }
        while (!row.empty() && row.back() == U' ')
            row.pop_back();
        out << "  |" << EncodeUtf8(row) << "\n";
    }
}

void Summarise(const TQmPrinter& printer, std::ostream& out)
{
    out << "Document \"" << printer.Title() << "\": " << printer.PageCount() << " page(s)\n";
    for (std::size_t i = 0; i < printer.PageCount(); ++i) {
        const TPage& page = printer.Page(i);
        out << "\nPage " << i + 1 << ": " << page.Items.size() << " text items, " << page.HorizLines.size()
            << " horizontal and " << page.VertLines.size() << " vertical rules, last line " << int(page.LastLine)
            << "\n";
        for (const TWrite& w : page.Items)
            out << "  line " << int(w.Line) << ", col " << int(w.Col) << " [" << FontText(w.Font) << "] " << w.Text
                << "\n";
        for (const THorizLine& h : page.HorizLines)
            out << "  rule line " << int(h.Line) << ", cols " << int(h.ColFrom) << "-" << int(h.ColTo)
                << (h.LineType == ltDouble ? " double" : "") << "\n";
        for (const TVertLine& v : page.VertLines)
            out << "  rule col " << int(v.Col) << ", lines " << int(v.LineFrom) << "-" << int(v.LineTo)
                << (v.LineType == ltDouble ? " double" : "") << "\n";
        out << "\n";
        DrawPage(page, out);
    }
}

int RunDemo(const Arguments& args)
{
    std::string screenshotDir;
    // The folder is stored and checked in one go: an empty value, as in "--screenshot=", is
    // refused and ends as a usage error.
    const std::vector<TOption> options = {
        {"--screenshot", "a folder for the pictures",
            [&](const std::string& v) { return !(screenshotDir = v).empty(); }, "DIR",
            "save pictures of the print preview and the grid in DIR instead of opening the preview"},
    };
    if (const auto exit = ParseArguments(DemoCommand, args, options, nullptr))
        return *exit;

    // The printer's settings travel with the host's form: write the form out, read it back
    // into a new one, and write the document through the printer that came back.
    std::string formText;
    {
        // This form lives only inside the block, so the steps after it depend on formText alone.
        // The printer is made with the form as its owner and is found again by the name set here.
        TForm form(nullptr);
        form.SetName("DemoForm");
        form.SetCaption("Invoices");
        auto* printer = new TQmPrinter(&form);
        printer->SetName("QmPrinter1");
        printer->SetPageSize(pzLetter);
        printer->SetFastFont({TFontType::Bold});
        printer->SetCompanyData("Quorvane Office Supplies, 'Año' 2026");
        printer->SetCopies(2);
        formText = WriteComponentToText(form);
    }
    std::cout << "Form file of the demo window:\n" << formText << "\n";

    TForm form(nullptr);
    ReadComponentFromText(formText, &form);
    auto* printer = dynamic_cast<TQmPrinter*>(form.FindComponent("QmPrinter1"));
    // The cast gives null for a missing component as well as for one of another type. Comparing
    // the two texts checks the properties the file holds without naming them one by one.
    if (!printer || WriteComponentToText(form) != formText) {
        std::cerr << "qmprint demo: the form file did not read back the same\n";
        return 1;
    }
    std::cout << "Read back: " << printer->Name() << ", company \"" << printer->CompanyData() << "\", "
              << printer->Copies() << " copies, paper " << PageSizeNames()[printer->PageSize()] << "\n\n";
    printer->SetFastFont({});
    WriteDemoInvoice(*printer);
    Summarise(*printer, std::cout);

    if (!screenshotDir.empty()) {
        QDir().mkpath(QString::fromStdString(screenshotDir));
        printer->SetMode(pmWindows);
        if (!SavePreviewScreenshots(*printer, screenshotDir) || !SaveGridScreenshot(screenshotDir + "/grid.png")) {
            std::cerr << "qmprint demo: the screenshots could not be written to " << screenshotDir << "\n";
            return 1;
        }
        std::cout << "\nScreenshots: " << screenshotDir << "/preview.png, preview-vertical.png, grid.png\n";
    } else if (const QString platform = QGuiApplication::platformName();
               platform != "offscreen" && platform != "minimal") {
        // Reached only on a platform with a screen. On offscreen or minimal nobody could see or
        // close a preview, so the command ends after the listing, still with 0.
        printer->SetMode(pmWindows);
        printer->PreviewReal();
    }
    return 0;
}

}  // namespace

const TCommand DemoCommand = {
    "demo",
    "write a sample two-page invoice, round-trip it through a form file, show it",
    "demo [OPTION]...",
    "Shows the demo window's form file and what read back from it, then each page: its text items with their "
    "attributes and rules, and the page drawn on its grid. With a display, the print preview opens too.\n",
    RunDemo,
};
