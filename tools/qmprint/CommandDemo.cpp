#include "Commands.h"

#include "DemoDocument.h"

#include "engine/QmPrint.h"
#include "platform/components/TForm.h"

#include <iostream>
#include <memory>

namespace {

std::string FontText(TFastFont font)
{
    std::string out;
    for (std::size_t i = 0; i < FontTypeNames().size(); ++i)
        if (font.Contains(static_cast<TFontType>(i)))
            out += (out.empty() ? "" : ",") + FontTypeNames()[i];
    return out.empty() ? "-" : out;
}

void Summarise(const TQmPrinter& printer, std::ostream& out)
{
    out << "Document \"" << printer.Title() << "\": " << printer.PageCount() << " page(s)\n";
    for (std::size_t i = 0; i < printer.PageCount(); ++i) {
        const TPage& page = printer.Page(i);
        out << "\nPage " << i + 1 << ": " << page.Items.size() << " text items, " << page.HorizLines.size()
            << " horizontal and " << page.VertLines.size() << " vertical rules, last line "
            << int(page.LastLine) << "\n";
        for (const TWrite& w : page.Items)
            out << "  line " << int(w.Line) << ", col " << int(w.Col) << " [" << FontText(w.Font) << "] " << w.Text
                << "\n";
        for (const THorizLine& h : page.HorizLines)
            out << "  rule line " << int(h.Line) << ", cols " << int(h.ColFrom) << "-" << int(h.ColTo)
                << (h.LineType == ltDouble ? " double" : "") << "\n";
        for (const TVertLine& v : page.VertLines)
            out << "  rule col " << int(v.Col) << ", lines " << int(v.LineFrom) << "-" << int(v.LineTo)
                << (v.LineType == ltDouble ? " double" : "") << "\n";
    }
}

} // namespace

int RunDemo(const Arguments&)
{
    TForm form(nullptr);
    form.SetName("DemoForm");
    auto* printer = new TQmPrinter(&form);
    printer->SetName("QmPrinter1");
    printer->SetFastFont({});
    printer->SetPageSize(pzLetter);
    printer->SetCompanyData("Quorvane Office Supplies");
    WriteDemoInvoice(*printer);
    Summarise(*printer, std::cout);
    return 0;
}
