// The platform printer: installed printers and the current one, device capabilities, the
// document life cycle on a recording fake, the process-wide instance and its dialogs.
#include "platform/core/Exceptions.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "support/TFakePrinterDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

// Builds the printer that many of the tests here share. Order matters: the tests address the laser
// as index 0 and the label writer as index 1, and index 0 is the current printer as long as
// nothing selects another. The two differ in resolution, page size, driver and port, so an answer
// taken from the wrong device shows up as a wrong value.
std::unique_ptr<TPrinter> TwoFakes()
{
    auto printer = std::make_unique<TPrinter>();
    printer->AddDevice(
        std::make_unique<TFakePrinterDevice>("Office Laser", TFakePrinterDevice::A4At600(), "PCL 6", "lpt1"));
    printer->AddDevice(std::make_unique<TFakePrinterDevice>(
        "Label Writer", TPrinterMetrics{300, 300, 1200, 1800, 30, 45, 1140, 1710}, "ZPL", "usb"));
    return printer;
}

// The cast is unchecked, so this may be called only on a printer whose device at that index is a
// fake, such as one from TwoFakes. The reference points into the printer and must not outlive it.
TFakePrinterDevice& Fake(TPrinter& printer, int index)
{
    return static_cast<TFakePrinterDevice&>(printer.Device(index));
}

// With no device to ask, queries answer with neutral values (0, -1, portrait, empty text), while
// calls that need a device raise EPrinterError.
TEST(Printer, WithoutDevicesReportsNothingAndRefusesToPrint)
{
    TPrinter printer;
    EXPECT_EQ(printer.Count(), 0);
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_EQ(printer.PageWidth(), 0);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 0);
    EXPECT_EQ(printer.Orientation(), poPortrait);
    // The strings start out filled so that the check proves GetPrinter clears them instead of
    // leaving them untouched.
    std::string device = "x", driver = "x", port = "x";
    printer.GetPrinter(device, driver, port);
    EXPECT_EQ(device + driver + port, "");
    EXPECT_THROW(printer.BeginDoc(), EPrinterError);
    EXPECT_THROW(printer.Canvas(), EPrinterError);
    EXPECT_THROW(printer.SetPrinterIndex(0), EPrinterError);
    // Abort without a running document is a harmless no-op, not an error, unlike BeginDoc and
    // Canvas above.
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
}

TEST(Printer, LooksPrintersUpIgnoringCase)
{
    auto printer = TwoFakes();
    EXPECT_EQ(printer->Printers(), (std::vector<std::string>{"Office Laser", "Label Writer"}));
    EXPECT_EQ(printer->PrinterIndex(), 0);
    EXPECT_EQ(printer->IndexOf("LABEL writer"), 1);
    // The whole name has to match: "Label" is only the start of "Label Writer", so it is not
    // found.
    EXPECT_EQ(printer->IndexOf("Label"), -1);
    printer->SetPrinterIndex(1);
    EXPECT_EQ(printer->Current().Name(), "Label Writer");
    // An index of -1 is accepted and goes back to the default, here the first printer. It is the
    // only negative value allowed; -2 raises below, and a refused index leaves the current printer
    // as it was.
    printer->SetPrinterIndex(-1);
    EXPECT_EQ(printer->PrinterIndex(), 0);
    EXPECT_THROW(printer->SetPrinterIndex(2), EPrinterError);
    EXPECT_THROW(printer->SetPrinterIndex(-2), EPrinterError);
    EXPECT_EQ(printer->PrinterIndex(), 0);
}

TEST(Printer, DeviceCapabilitiesAndNamesAreThoseOfTheCurrentPrinter)
{
    auto printer = TwoFakes();
    printer->SetPrinterIndex(1);
    // The expected values follow the metrics given in TwoFakes: resolution, physical size, offset,
    // then printable size. An index the printer does not know yields 0 rather than an error.
    const std::pair<int, int> caps[] = {
        {LOGPIXELSX, 300}, {LOGPIXELSY, 300}, {PHYSICALWIDTH, 1200}, {PHYSICALHEIGHT, 1800}, {PHYSICALOFFSETX, 30},
        {PHYSICALOFFSETY, 45}, {HORZRES, 1140}, {VERTRES, 1710}, {12, 0},  // a capability this printer does not report
    };
    for (auto [index, value] : caps)
        EXPECT_EQ(printer->GetDeviceCaps(index), value) << "capability " << index;
    EXPECT_EQ(printer->PageWidth(), 1140);
    EXPECT_EQ(printer->PageHeight(), 1710);
    std::string device, driver, port;
    printer->GetPrinter(device, driver, port);
    EXPECT_EQ(device, "Label Writer");
    EXPECT_EQ(driver, "ZPL");
    EXPECT_EQ(port, "usb");

    printer->SetOrientation(poLandscape);
    EXPECT_EQ(printer->Orientation(), poLandscape);
    // Landscape swaps the axes: the 1200 x 1800 sheet becomes 1800 wide, and the horizontal offset
    // is now 45, which was the vertical one in portrait.
    EXPECT_EQ(printer->GetDeviceCaps(PHYSICALWIDTH), 1800);
    EXPECT_EQ(printer->GetDeviceCaps(PHYSICALOFFSETX), 45);
    // Each printer keeps its own orientation.
    printer->SetPrinterIndex(0);
    EXPECT_EQ(printer->Orientation(), poPortrait);
}

TEST(Printer, FakeRecordsEveryPageOfADocument)
{
    auto printer = TwoFakes();
    // Title and copies are set before BeginDoc, and the recorded document is expected to carry
    // both.
    printer->SetTitle("Invoices");
    printer->SetCopies(3);
    // BeginDoc also opens the first page, so drawing can start without a call to NewPage and the
    // page number is already 1.
    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(printer->PageNumber(), 1);
    printer->Canvas().Line({0, 0}, {100, 0});
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    printer->Canvas().SetBrushColor(clSilver);
    printer->Canvas().FillRect({10, 10, 20, 20});
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());
    // The canvas exists only between BeginDoc and EndDoc; asking for it afterwards raises.
    EXPECT_THROW(printer->Canvas(), EPrinterError);

    const auto& documents = Fake(*printer, 0).Documents();
    // A fatal assertion, because the next line takes the first element and would read past the end
    // of an empty list.
    ASSERT_EQ(documents.size(), 1u);
    const TFakePrintedDocument& document = documents[0];
    EXPECT_EQ(document.Title, "Invoices");
    EXPECT_EQ(document.Copies, 3);
    EXPECT_TRUE(document.Ended);
    ASSERT_EQ(document.Pages.size(), 2u);
    // The page surface has the printable size in device pixels of the fake's A4 sheet at 600 dpi.
    EXPECT_EQ(document.Pages[0]->Width(), 4761);
    EXPECT_EQ(document.Pages[0]->Height(), 6816);
    ASSERT_EQ(document.Pages[0]->Ops().size(), 1u);
    EXPECT_EQ(document.Pages[0]->Ops()[0].To, (TPoint{100, 0}));
    // Setting the brush colour is not an operation of its own. Page two holds just the filled
    // rectangle, which carries the brush in force when it was drawn.
    ASSERT_EQ(document.Pages[1]->Ops().size(), 1u);
    EXPECT_EQ(document.Pages[1]->Ops()[0].Brush, clSilver);
}

TEST(Printer, OneDocumentAtATime)
{
    auto printer = TwoFakes();
    printer->BeginDoc();
    // While a document runs, a second BeginDoc, another printer or another orientation are all
    // refused, so a document keeps the device and page shape it began with.
    EXPECT_THROW(printer->BeginDoc(), EPrinterError);
    EXPECT_THROW(printer->SetPrinterIndex(1), EPrinterError);
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinterError);
    printer->Abort();
    EXPECT_FALSE(printer->Printing());
    EXPECT_TRUE(printer->Aborted());
    // Abort has already closed the document, so there is nothing left to continue or to end, and
    // both calls raise.
    EXPECT_THROW(printer->NewPage(), EPrinterError);
    EXPECT_THROW(printer->EndDoc(), EPrinterError);
    const auto& documents = Fake(*printer, 0).Documents();
    ASSERT_EQ(documents.size(), 1u);
    // An aborted document stays in the fake's record, marked Aborted and not Ended, which tells it
    // apart from a finished one.
    EXPECT_TRUE(documents[0].Aborted);
    EXPECT_FALSE(documents[0].Ended);
}

TEST(Printer, CopiesAreAtLeastOne)
{
    // The copy count belongs to the printer object, so no device is needed. Zero is raised to 1
    // without an error.
    TPrinter printer;
    printer.SetCopies(0);
    EXPECT_EQ(printer.Copies(), 1);
    printer.SetCopies(4);
    EXPECT_EQ(printer.Copies(), 4);
}

TEST(Printer, ScopesReplaceTheProcessWidePrinterAndNest)
{
    // Addresses are compared, not contents, to prove that leaving the scopes brings back the very
    // same object.
    TPrinter* before = &Printer();
    {
        TPrinterScope outer(TwoFakes());
        EXPECT_EQ(&Printer(), &outer.Get());
        EXPECT_EQ(Printer().Count(), 2);
        {
            // The inner scope hides the outer one while it lives, and its end uncovers the outer
            // printer again, not the original one.
            TPrinterScope inner(std::make_unique<TPrinter>());
            EXPECT_EQ(Printer().Count(), 0);
        }
        EXPECT_EQ(&Printer(), &outer.Get());
    }
    EXPECT_EQ(&Printer(), before);
}

TEST(Printer, SystemPrinterAlwaysHasThePdfPrinter)
{
    const auto printer = TPrinter::CreateSystemPrinter();
    const int pdf = printer->IndexOf(TPdfPrinterDevice::DefaultName);
    ASSERT_GE(pdf, 0);
    // The PDF printer comes after whatever queues the machine has, so its index depends on where
    // the test runs and is compared with Count instead of a fixed number.
    EXPECT_EQ(pdf, printer->Count() - 1);
    // Without a default queue the PDF printer is the current one.
    if (printer->Count() == 1) {
        EXPECT_EQ(printer->PrinterIndex(), pdf);
        EXPECT_EQ(printer->GetDeviceCaps(LOGPIXELSX), TPdfPrinterDevice::Resolution);
    }
}

TEST(PrinterDialogs, AHandlerAnswersInPlaceOfQt)
{
    auto printer = TwoFakes();
    std::vector<TPrinterDialog> asked;
    printer->SetDialogHandler([&](TPrinter& p, TPrinterDialog dialog, QWidget*) {
        asked.push_back(dialog);
        // What an operator choosing the second printer in landscape would leave behind.
        p.SetPrinterIndex(1);
        p.SetOrientation(poLandscape);
        // The handler's result becomes the result of the Execute call: true for Setup, false for
        // Properties. The selection it made on the printer stays in place even when it answers
        // false.
        return dialog == TPrinterDialog::Setup;
    });
    EXPECT_TRUE(printer->ExecuteSetupDialog());
    EXPECT_FALSE(printer->ExecutePropertiesDialog());
    EXPECT_EQ(asked, (std::vector<TPrinterDialog>{TPrinterDialog::Setup, TPrinterDialog::Properties}));
    EXPECT_EQ(printer->PrinterIndex(), 1);
    EXPECT_EQ(printer->Orientation(), poLandscape);
}

// Answers the next modal dialog that opens.
void AnswerNextDialog(bool accept)
{
    // The dialog calls below block until the dialog closes, so the answer has to be queued
    // beforehand. The zero timer fires once the dialog's own event loop runs.
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The timer can fire before a modal dialog is active. It then queues itself again with the
        // same answer and keeps trying until one opens.
        if (!dialog) {
            AnswerNextDialog(accept);
            return;
        }
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(PrinterDialogs, QtDialogsRunForThePdfPrinter)
{
    auto printer = std::make_unique<TPrinter>();
    auto& pdf = static_cast<TPdfPrinterDevice&>(printer->AddDevice(std::make_unique<TPdfPrinterDevice>("/tmp")));
    // Letter is chosen up front so that accepting the properties dialog unchanged can be seen to
    // keep the paper.
    pdf.SetPaper(QPageSize(QPageSize::Letter));
    // Each call answers one dialog, so it is armed anew directly before each Execute call: first a
    // cancel, which must give false, then an accept, which must give true.
    AnswerNextDialog(false);
    EXPECT_FALSE(printer->ExecuteSetupDialog());
    AnswerNextDialog(true);
    EXPECT_TRUE(printer->ExecutePropertiesDialog());
    EXPECT_EQ(pdf.Paper().id(), QPageSize::Letter);
    EXPECT_EQ(printer->PrinterIndex(), 0);
}

}  // namespace
