/*
 * Fills a printer with a fixed two-page invoice. WriteDemoInvoice walks a constant table of items,
 * one text row each, and has Header draw the heading on both pages. The two share a layout: Header
 * ends with a rule on row 11, so items start on row 12. The document is started here but not ended
 * here.
 */
#include "DemoDocument.h"

#include "engine/QmPrint.h"

#include <cstdio>
#include <string>

namespace {

struct Line {
    const char* code;
    const char* description;
    int quantity;
    double price;
};

// Needs more than 8 entries, because the page break comes at index 8 and the heading always says
// "of 2". These twelve put 8 items on page one and 4 on page two.
const Line Lines[] = {
    {"A-100", "Continuous paper 9.5\" x 11\"", 12, 18.40},
    {"A-102", "Continuous paper, 3 copies", 4, 41.75},
    {"B-210", "Ribbon cartridge, black", 10, 6.90},
    {"B-211", "Ribbon cartridge, colour", 2, 14.25},
    {"C-001", "Print head cleaning kit", 1, 22.00},
    {"C-017", "Tractor feed unit", 1, 95.50},
    {"D-300", "Labels on fanfold, 1000", 6, 12.80},
    {"D-301", "Labels on fanfold, 5000", 1, 49.90},
    {"E-050", "Parallel cable, 3 m", 3, 7.45},
    {"E-051", "USB to parallel adapter", 2, 16.30},
    {"F-900", "Service visit (hours)", 2, 38.00},
    {"F-901", "Año nuevo discount voucher", 1, 0.00},
};

// Pads to 10 characters so that figures line up on the right: 6.90 becomes six spaces and "6.90".
std::string Money(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%10.2f", v);
    return buffer;
}

void Header(TQmPrinter& p, int pageNo)
{
    p.Write(3, 2, "QUORVANE OFFICE SUPPLIES", {TFontType::DobleWide});
    p.Write(60, 2, "INVOICE 2026-0412", {TFontType::Bold});
    p.Write(3, 3, "14 Harbour Road, Port Elms", {});
    p.Write(60, 3, "Page " + std::to_string(pageNo) + " of 2", {});
    p.Box(2, 5, 79, 8, ltDouble);
    p.Write(4, 6, "Customer:", {TFontType::Bold});
    p.Write(15, 6, "Núñez & Daughters Ltd.", {});
    p.Write(4, 7, "Account:", {TFontType::Bold});
    p.Write(15, 7, "C-0042", {});
    p.Write(50, 7, "Date: 18/12/2026", {});
    p.Write(3, 10, "Code", {TFontType::Bold, TFontType::Underline});
    p.Write(11, 10, "Description", {TFontType::Bold, TFontType::Underline});
    p.Write(50, 10, "Qty", {TFontType::Bold, TFontType::Underline});
    p.Write(58, 10, "Price", {TFontType::Bold, TFontType::Underline});
    p.Write(70, 10, "Amount", {TFontType::Bold, TFontType::Underline});
    p.HorizLine(2, 79, 11, ltSingle);
}

}  // namespace

void WriteDemoInvoice(TQmPrinter& p)
{
    p.SetTitle("Invoice 2026-0412");
    p.StartDoc();
    double total = 0;
    int pageNo = 1;
    Header(p, pageNo);
    int line = 12;
    for (std::size_t i = 0; i < std::size(Lines); ++i) {
        if (i == 8) {  // the rest goes over to the second page
            // At the break `line` is 20, one past the last item, so the column rule spans rows 10
            // to 20. It has to be drawn before NewPage to land on the page being finished.
            p.VerticalLine(47, 10, line, ltSingle);
            p.Write(60, line + 1, "continued...", {TFontType::Italic});
            p.NewPage();
            Header(p, ++pageNo);
            line = 12;
        }
        const Line& l = Lines[i];
        const double amount = l.quantity * l.price;
        // Carries on over the page break, so the final figure covers both pages: 860.45 for this
        // table.
        total += amount;
        p.Write(3, line, l.code, {});
        p.Write(11, line, l.description, {});
        p.Write(48, line, std::to_string(l.quantity), {});
        p.Write(55, line, Money(l.price), {});
        p.Write(67, line, Money(amount), {});
        ++line;
    }
    // After the last four items `line` is 16, which puts the double rule on row 17 and the total
    // on row 18.
    p.VerticalLine(47, 10, line, ltSingle);
    p.HorizLine(2, 79, line + 1, ltDouble);
    p.Write(55, line + 2, "TOTAL", {TFontType::Bold});
    p.Write(67, line + 2, Money(total), {TFontType::Bold});
    p.Write(3, line + 4, "Goods remain our property until paid in full. Payment within 30 days of the invoice date.",
        {TFontType::Compress});
}
