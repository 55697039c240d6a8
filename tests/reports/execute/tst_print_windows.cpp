// A report printed without a preview goes out a window of pages at a time: the printer never
// holds more than a window, and the port or the platform printer gets what the whole
// document printed at once gives. A run that fails after some windows went leaves the target
// as it was; a print that stops stops the run.
#include "reports/ReportFixture.h"

#include "engine/render/FakePrinter.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintV.h"
#include "reports/ReportPrintWindows_p.h"

#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using qmprint::detail::TReportPrintWindows;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PrintWindowsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        std::vector<std::string> rows;
        for (int i = 1; i <= Records; ++i)
            rows.push_back(std::to_string(i) + ", '" + (i <= Records / 2 ? "East" : "West") + "', "
                + std::to_string(i % 97) + ".25");
        table_ = MakeTable("Sales", "Code INTEGER, Region VARCHAR(8), Amount FLOAT", rows);
        table_->Open();
        report_->SetTabla(table_);
        report_->SetTitulo("Sales");
        report_->SetPieDePagina("Quorvane");
        report_->SetLineaDePieDePagina(60);
        report_->SetEscribirFechaHora(false);
        report_->SetPreview(pNo);
        code_ = AddColumn(report_, table_->FieldByName("Code"), 6, alRight);
        AddColumn(report_, table_->FieldByName("Region"), 8, alLeft);
        AddColumn(report_, table_->FieldByName("Amount"), 10, alRight, true);
        AddGroup(table_->FieldByName("Region"), "Region", true, true);
        table_->Close();
        // The most pages the printer holds while the records are laid out.
        code_->SetTextEvent([this](std::string&) {
            ++records_;
            held_ = std::max(held_, printer_->PageCount());
        });
    }
    void TearDown() override
    {
        TReportPrintWindows::SetWindowLimits(0, 0);
        ReportFixture::TearDown();
    }

    // Runs the report to the file `port` in windows of `pages` pages (0: the default, more
    // than the report has) and waits for the spooler; the bytes of the file.
    std::string PrintFast(const std::string& port, std::size_t pages)
    {
        TReportPrintWindows::SetWindowLimits(pages, 0);
        report_->SetModoImpresion(rmFast);
        printer_->SetFastPuerto(port);
        printer_->ClearJobResults();
        held_ = 0;
        records_ = 0;
        report_->Execute();
        printer_->WaitForPrinting();
        return ReadFile(port);
    }

    static constexpr int Records = 400;  // 9 pages of 62 lines
    FakePrinter fake_;                   // made before the fixture's printer, which measures it
    TTable* table_ = nullptr;
    TQmReportColumn* code_ = nullptr;
    std::size_t held_ = 0;
    int records_ = 0;
};

TEST_F(PrintWindowsTest, FastBytesInWindowsAreTheWholeDocumentsAndThePrinterHoldsAWindow)
{
    const std::string whole = PrintFast(temp_.File("whole.prn"), 0);
    ASSERT_EQ(printer_->JobResults().size(), 1u);
    const int pages = printer_->JobResults()[0].PagesSent;
    ASSERT_GE(pages, 8);
    EXPECT_EQ(held_, static_cast<std::size_t>(pages));

    struct Case {
        const char* name;
        std::size_t window;
    };
    const Case cases[] = {{"one page a part", 1}, {"three pages a part", 3}, {"all but the last page", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintFast(temp_.File("parts.prn"), c.window), whole);
        EXPECT_LE(held_, c.window + 1);
        const std::vector<TPrintJobResult>& parts = printer_->JobResults();
        EXPECT_EQ(parts.size(), (pages + c.window - 1) / c.window);
        int sent = 0;
        for (const TPrintJobResult& part : parts) {
            EXPECT_TRUE(part.Completed());
            sent += part.PagesSent;
        }
        EXPECT_EQ(sent, pages);
        EXPECT_EQ(printer_->PageCount(), 0u);
    }
}

TEST_F(PrintWindowsTest, CopiesAreCollatedFromTheWholeDocument)
{
    const std::string one = PrintFast(temp_.File("one.prn"), 0);
    printer_->SetCopies(2);
    EXPECT_EQ(PrintFast(temp_.File("two.prn"), 3), one + one);
    EXPECT_EQ(printer_->JobResults().size(), 1u);
}

TEST_F(PrintWindowsTest, ARunThatFailsAfterSomeWindowsLeavesTheTargetAsItWas)
{
    const std::string port = temp_.File("kept.prn");
    {
        std::ofstream(port) << "the old report";
    }
    code_->SetTextEvent([this](std::string&) {
        if (++records_ == 300)
            throw std::runtime_error("the host's handler failed");
    });
    PrintFast(port, 2);
    EXPECT_GE(printer_->JobResults().size(), 2u);
    EXPECT_EQ(ReadFile(port), "the old report");
    // The next print does not continue the dropped one.
    code_->SetTextEvent({});
    PrintFast(temp_.File("next.prn"), 0);
    EXPECT_EQ(ReadFile(port), "the old report");
    EXPECT_TRUE(printer_->JobResults().back().Completed());
}

TEST_F(PrintWindowsTest, APrintThatFailsStopsTheRun)
{
    // A port in a folder that is not there fails the first part at its first page; the
    // operator is told.
    TScopedAnswerer quiet(std::make_shared<TScriptedAnswerer>());
    PrintFast(temp_.File("no such folder/report.prn"), 1);
    ASSERT_FALSE(printer_->JobResults().empty());
    EXPECT_FALSE(printer_->JobResults().front().Completed());
    EXPECT_LT(records_, Records / 2);
    EXPECT_EQ(printer_->PageCount(), 0u);
}

// A printer slower than the report holds the run back while a window waits to print, and
// the operator's Cancel still ends the run at once; what was laid out prints.
TEST_F(PrintWindowsTest, CancelEndsARunThatWaitsForASlowPrinter)
{
    // A pipe whose reader takes nothing yet, with room for less than a page.
    const std::string port = temp_.File("printer.fifo");
    ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
    const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    std::string printed;
    std::thread drain;
    auto startDraining = [&] {
        if (drain.joinable())
            return;
        drain = std::thread([&] {
            ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
            char buffer[4096];
            for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) != 0;)
                if (n > 0)
                    printed.append(buffer, static_cast<std::size_t>(n));
        });
    };
    // Should the wait not see the Cancel, the printer wakes up after a while: the run then
    // lays out every record.
    QTimer::singleShot(200, [this] { report_->BtnCancelarClick(nullptr); });
    bool woken = false;
    QTimer::singleShot(5000, [&] {
        woken = true;
        startDraining();
    });
    TReportPrintWindows::SetWindowLimits(1, 0);
    report_->SetModoImpresion(rmFast);
    printer_->SetFastPuerto(port);
    report_->Execute();
    EXPECT_FALSE(woken);
    EXPECT_TRUE(report_->Cancelled());
    EXPECT_LT(records_, Records);
    startDraining();
    printer_->WaitForPrinting();
    drain.join();
    ::close(reader);
    for (const TPrintJobResult& part : printer_->JobResults())
        EXPECT_TRUE(part.Completed());
    EXPECT_NE(printed.find("Page 001"), std::string::npos);
    EXPECT_NE(printed.find("Quorvane"), std::string::npos);
}

TEST_F(PrintWindowsTest, WindowsModeDrawsOneDocumentOfEveryPage)
{
    FakePrinter& fake = fake_;
    report_->SetModoImpresion(rmWindows);
    auto run = [&](std::size_t window) {
        TReportPrintWindows::SetWindowLimits(window, 0);
        fake.Device().ClearDocuments();
        report_->Execute();
        EXPECT_EQ(fake.Device().Documents().size(), 1u);
    };
    run(0);
    const TFakePrintedDocument& whole = fake.Device().Documents().at(0);
    ASSERT_TRUE(whole.Ended);
    std::vector<std::vector<std::string>> texts;
    for (const auto& page : whole.Pages) {
        std::vector<std::string> lines;
        for (const TCanvasOp& op : page->Ops(TCanvasOpKind::Text))
            lines.push_back(op.Text);
        texts.push_back(lines);
    }
    ASSERT_GE(texts.size(), 8u);

    run(3);
    const TFakePrintedDocument& parts = fake.Device().Documents().at(0);
    EXPECT_TRUE(parts.Ended);
    EXPECT_EQ(parts.Title, "Sales");
    ASSERT_EQ(parts.Pages.size(), texts.size());
    for (std::size_t p = 0; p < texts.size(); ++p) {
        std::vector<std::string> lines;
        for (const TCanvasOp& op : parts.Pages[p]->Ops(TCanvasOpKind::Text))
            lines.push_back(op.Text);
        EXPECT_EQ(lines, texts[p]) << "page " << p + 1;
    }
}

TEST_F(PrintWindowsTest, WindowsModeFailuresDropTheDocument)
{
    FakePrinter& fake = fake_;
    report_->SetModoImpresion(rmWindows);
    TReportPrintWindows::SetWindowLimits(2, 0);

    // The platform printer failing in a part reaches the caller, as PrintAll's failure does.
    fake.Device().FailAtPage(4);
    EXPECT_THROW(report_->Execute(), EPrinterError);
    ASSERT_EQ(fake.Device().Documents().size(), 1u);
    EXPECT_TRUE(fake.Device().Documents()[0].Aborted);
    EXPECT_FALSE(fake.Device().Documents()[0].Ended);
    fake.Device().FailAtPage(0);

    // A layout that fails after some parts were drawn puts nothing on the paper, and the
    // next print is a document of its own.
    fake.Device().ClearDocuments();
    code_->SetTextEvent([this](std::string&) {
        if (++records_ == 300)
            throw std::runtime_error("the host's handler failed");
    });
    records_ = 0;
    report_->Execute();
    ASSERT_EQ(fake.Device().Documents().size(), 1u);
    EXPECT_TRUE(fake.Device().Documents()[0].Aborted);
    EXPECT_FALSE(fake.Device().Documents()[0].Ended);
    code_->SetTextEvent({});
    report_->Execute();
    ASSERT_EQ(fake.Device().Documents().size(), 2u);
    EXPECT_TRUE(fake.Device().Documents()[1].Ended);
    EXPECT_GE(fake.Device().Documents()[1].Pages.size(), 8u);
}

TEST_F(PrintWindowsTest, APreviewHoldsEveryPage)
{
    TReportPrintWindows::SetWindowLimits(2, 0);
    report_->SetPreview(pYes);
    std::size_t shown = 0;
    const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview&) {
        shown = printer_->PageCount();
        return 0;
    });
    report_->Execute();
    TPrintPreview::SetShowModalHook(previous);
    EXPECT_GE(shown, 8u);
    EXPECT_EQ(held_, shown);
}

}  // namespace
