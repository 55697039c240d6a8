#include "Commands.h"

#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/Utf8.h"
#include "spooler/TPrintThread.h"

#include <QFileInfo>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char* const UsageText = "usage: qmprint print FILE [--mode windows|fast] [--printer NAME] [--pdf OUT.pdf]\n"
                              "                          [--port PORT] [--title TEXT] [--copies N]\n";

int Usage(const std::string& problem)
{
    std::cerr << "qmprint print: " << problem << "\n" << UsageText;
    return 2;
}

// Tabs to the next multiple of eight columns, as a terminal shows them.
std::string ExpandTabs(const std::string& line)
{
    std::string out;
    std::size_t column = 0;
    std::size_t position = 0;
    while (position < line.size()) {
        const std::size_t start = position;
        const char32_t c = ReadUtf8(line, position);
        if (c == U'\t') {
            const std::size_t next = (column / 8 + 1) * 8;
            out.append(next - column, ' ');
            column = next;
        } else {
            out.append(line, start, position - start);
            ++column;
        }
    }
    return out;
}

// One line of the file per line of the page, from column 1; a page holds the printer's
// lines per page, and a form feed starts a new page.
void WriteText(TQmPrinter& printer, std::istream& in)
{
    const int linesPerPage = printer.LinesPerPage() > 0 ? printer.LinesPerPage() : 66;
    printer.StartDoc();
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::size_t feed;
        while ((feed = text.find('\f')) != std::string::npos) {
            const std::string before = text.substr(0, feed);
            if (!before.empty()) {
                if (++line > linesPerPage) {
                    printer.NewPage();
                    line = 1;
                }
                printer.WriteStd(1, static_cast<std::uint8_t>(line), ExpandTabs(before));
            }
            printer.NewPage();
            line = 0;
            text.erase(0, feed + 1);
        }
        if (++line > linesPerPage) {
            printer.NewPage();
            line = 1;
        }
        if (!text.empty())
            printer.WriteStd(1, static_cast<std::uint8_t>(line), ExpandTabs(text));
    }
}

} // namespace

// Prints a text file through the same paths as a host's document: Windows mode on the
// system printer (the built-in PDF printer unless another is named), or Fast mode through
// the spooler to a port.
int RunPrint(const Arguments& args)
{
    std::string file, mode = "windows", printerName, pdfFile, port, title;
    int copies = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == "--mode") {
            if (!value(mode) || (mode != "windows" && mode != "fast"))
                return Usage("--mode needs windows or fast");
        } else if (a == "--printer") {
            if (!value(printerName))
                return Usage("--printer needs a name");
        } else if (a == "--pdf") {
            if (!value(pdfFile))
                return Usage("--pdf needs a file name");
        } else if (a == "--port") {
            if (!value(port))
                return Usage("--port needs a port, device or file name");
        } else if (a == "--title") {
            if (!value(title))
                return Usage("--title needs a text");
        } else if (a == "--copies") {
            std::string n;
            if (!value(n) || n.find_first_not_of("0123456789") != std::string::npos || n.empty() || n.size() > 3
                || std::stoi(n) < 1)
                return Usage("--copies needs a number from 1 to 999");
            copies = std::stoi(n);
        } else if (a == "--help" || a == "-h") {
            std::cout << UsageText;
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return Usage("unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("only one FILE may be given");
        }
    }
    if (file.empty())
        return Usage("no FILE given");
    if (mode == "fast" && !pdfFile.empty())
        return Usage("--pdf is for Windows mode");
    if (mode == "windows" && !port.empty())
        return Usage("--port is for Fast mode");

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "qmprint print: cannot read " << file << "\n";
        return 1;
    }

    TPrinter& platform = Printer();
    TPdfPrinterDevice* pdf = nullptr;
    if (mode == "windows") {
        // The built-in PDF printer unless another printer is named.
        const std::string target = printerName.empty() ? TPdfPrinterDevice::DefaultName : printerName;
        const int index = platform.IndexOf(target);
        if (index < 0) {
            std::cerr << "qmprint print: there is no installed printer called '" << target << "'; the printers are:\n";
            for (const std::string& name : platform.Printers())
                std::cerr << "  " << name << "\n";
            return 1;
        }
        platform.SetPrinterIndex(index);
        pdf = dynamic_cast<TPdfPrinterDevice*>(&platform.Current());
        if (!pdfFile.empty()) {
            if (!pdf)
                return Usage("--pdf writes through the built-in PDF printer, not '" + printerName + "'");
            pdf->SetNextOutputFile(pdfFile);
        }
    }

    // Made after the platform printer is chosen, so that it measures that printer's page.
    TQmPrinter printer(nullptr);
    printer.SetMode(mode == "windows" ? pmWindows : pmFast);
    printer.SetTitle(title.empty() ? QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString() : title);
    printer.SetCopies(copies);
    if (mode == "fast") {
        if (!printerName.empty()) {
            const TPrinterModel before = printer.FastPrinter();
            printer.SetModelName(printerName);
            if (printer.FastPrinter() == before && printer.GetModelName() != printerName) {
                std::cerr << "qmprint print: there is no Fast model called '" << printerName << "'\n";
                return 1;
            }
        }
        if (!port.empty())
            printer.SetFastPuerto(port);
    }
    WriteText(printer, in);

    printer.PrintAll();
    if (mode == "fast") {
        TPrintThread::WaitForPrinting(printer);
        std::cout << "Sent " << printer.PageCount() << " page(s) to " << printer.FastPort() << " as "
                  << printer.GetModelName() << "\n";
    } else {
        std::cout << "Printed " << printer.PageCount() << " page(s) on " << platform.Current().Name();
        if (pdf)
            std::cout << ": " << pdf->LastOutputFile();
        std::cout << "\n";
    }
    printer.EndDoc();
    return 0;
}
