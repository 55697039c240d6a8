// Windows mode against the platform printer: what TQmPrinter measures when it is made,
// which printer SetModelName picks, and the documents PrintAll and PrintPage send.
#include "FakePrinter.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/TRecordingCanvas.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

namespace {

QByteArray Bytes(const TMetafile& picture)
{
    // The length is passed explicitly because picture data may hold zero bytes, at which a
    // constructor given just the pointer would stop. QByteArray copies the bytes, so the result
    // stays valid after the metafile is gone.
    return QByteArray(picture.Picture().data(), static_cast<qsizetype>(picture.Picture().size()));
}

TEST(MeasurePrinter, FakeA4At600Dpi)
{
    // The fake has to exist before TQmPrinter is made, since the constructor does the measuring.
    // The height gives 7016 / 600 * 6 = 70.16 text lines, cut to 70, less 4 = 66. The printing
    // area is 200 dots smaller than the sheet in both directions: 4961 - 200 = 4761 and 7016 - 200
    // = 6816.
    FakePrinter fake;
    TQmPrinter printer(nullptr);
    EXPECT_EQ(printer.PhysicalWidth(), 4961);
    EXPECT_EQ(printer.PhysicalHeight(), 7016);
    EXPECT_DOUBLE_EQ(printer.PageWidthInches(), 4961.0 / 600.0);
    EXPECT_DOUBLE_EQ(printer.PageHeightInches(), 7016.0 / 600.0);
    printer.SetPageSize(pzDefault);         // the lines of the system printer's page
    EXPECT_EQ(printer.LinesPerPage(), 66);  // Trunc(70.16) - 4
    EXPECT_EQ(printer.GetPrintingWidth(), 4761);
    EXPECT_EQ(printer.GetPrintingHeight(), 6816);
    EXPECT_EQ(printer.DeviceName(), "Office Laser");
    EXPECT_EQ(printer.PortName(), "FAKE:");
}

TEST(MeasurePrinter, LandscapePaperHasFewerLines)
{
    FakePrinter fake;
    // The orientation is turned before the printer is made, so the constructor already sees the
    // swapped sides. The height is then 4961 dots, or 49.61 lines, which leaves 49 - 4 = 45.
    fake.Device().SetOrientation(poLandscape);
    TQmPrinter printer(nullptr);
    EXPECT_EQ(printer.PhysicalWidth(), 7016);
    printer.SetPageSize(pzDefault);         // the lines of the system printer's page
    EXPECT_EQ(printer.LinesPerPage(), 45);  // Trunc(4961 / 600 * 6) - 4
    EXPECT_EQ(printer.GetPrintingWidth(), 6816);
}

TEST(MeasurePrinter, LinesPerPageWrapsAsAByte)
{
    // A height of 300 dots at 600 dpi holds 300 / 600 * 6 = 3 lines. Taking 4 off gives -1, which
    // a byte stores as 255, so callers see a large count here and not a negative one.
    FakePrinter fake(TPrinterMetrics{600, 600, 600, 300, 0, 0, 600, 300});  // half an inch high
    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzDefault);          // the lines of the system printer's page
    EXPECT_EQ(printer.LinesPerPage(), 255);  // Trunc(3) - 4
}

TEST(MeasurePrinter, WithoutAnInstalledPrinterEverythingStaysEmpty)
{
    // This scope puts a platform printer with no devices in place for the test.
    TPrinterScope none(std::make_unique<TPrinter>());
    TQmPrinter printer(nullptr);
    EXPECT_EQ(printer.PhysicalWidth(), 0);
    printer.SetPageSize(pzDefault);  // the lines of the system printer's page
    // Zero here shows that the subtraction is skipped without a printer: 0 - 4 in a byte would
    // have given 252.
    EXPECT_EQ(printer.LinesPerPage(), 0);
    EXPECT_EQ(printer.PageHeightInches(), 0.0);
    EXPECT_EQ(printer.DeviceName(), "");
    EXPECT_EQ(printer.GetPrintingWidth(), 0);
    // Printing has nowhere to go, and says so.
    printer.SetMode(pmWindows);
    // A page is opened and written so that page 1 exists, and both failures below come from the
    // absent printer. The two calls report it differently: PrintAll throws, PrintPage returns
    // false.
    printer.StartDoc();
    printer.Write(1, 1, "lost", {});
    EXPECT_THROW(printer.PrintAll(), EPrinterError);
    EXPECT_FALSE(printer.PrintPage(1));
}

// Fast pages fill the paper the job announces, not the system printer's sheet (A4 here).
TEST(MeasurePrinter, FastModeTakesTheLinesFromItsOwnPaper)
{
    FakePrinter fake;
    struct Case {
        TPrinterMode mode;
        TPageSize size;
        std::uint8_t pageLength;
        int lines;
    };
    // At six lines an inch less 4, Letter gives 11 * 6 - 4 = 62 and Legal 14 * 6 - 4 = 80.
    // Continuous paper takes its length in lines from pageLength, 72 - 4 = 68, and a length of 0
    // gives 80. The last row shows Windows mode ignoring Letter and keeping the 66 lines of the
    // system sheet.
    const Case cases[] = {
        {pmFast, pzLetter, 0, 62},
        {pmFast, pzLegal, 0, 80},
        {pmFast, pzA4, 0, 66},
        {pmFast, pzContinuous, 72, 68},
        {pmFast, pzContinuous, 0, 80},
        {pmFast, pzDefault, 0, 66},
        {pmWindows, pzLetter, 0, 66},
    };
    for (const Case& c : cases) {
        TQmPrinter printer(nullptr);
        EXPECT_EQ(printer.LinesPerPage(), 80);  // a new printer: Fast mode on Legal paper
        printer.SetMode(c.mode);
        printer.SetPageSize(c.size);
        printer.SetPageLength(c.pageLength);
        // The length is cast to int because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(printer.LinesPerPage(), c.lines) << PageSizeNames()[c.size] << " " << int(c.pageLength);
        // Switching the mode back and forth comes back to the same count.
        printer.SetMode(c.mode == pmFast ? pmWindows : pmFast);
        printer.SetMode(c.mode);
        EXPECT_EQ(printer.LinesPerPage(), c.lines);
    }
}

TEST(SetModelName, InWindowsModeSelectsAnInstalledPrinterIgnoringCase)
{
    FakePrinter fake;
    // The added printer gets index 1, behind the fake's first device at 0, so a changed index
    // proves that the name was found.
    fake.Add("Label Writer");
    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetModelName("label WRITER");
    EXPECT_EQ(fake.Printer().PrinterIndex(), 1);
    // Choosing a platform printer must not touch the Fast model, which is still the one a new
    // printer starts with.
    EXPECT_EQ(printer.FastPrinter(), Epson_FX);
    // An unknown name is ignored without an error, and the earlier choice stands.
    printer.SetModelName("No such printer");
    EXPECT_EQ(fake.Printer().PrinterIndex(), 1);
    // In Fast mode the names are models, and the platform printer is left alone.
    printer.SetMode(pmFast);
    printer.SetModelName("Office Laser");
    EXPECT_EQ(fake.Printer().PrinterIndex(), 1);
}

// A three-page document titled Sales, two copies, on the fake A4 printer.
class WindowsPrinting : public ::testing::Test {
protected:
    // Declaration order matters: members are built top to bottom, so the fake is in place when
    // TQmPrinter measures it, and it is destroyed after the printer.
    FakePrinter fake;
    TQmPrinter printer{nullptr};

    void SetUp() override
    {
        printer.SetMode(pmWindows);
        printer.SetTitle("Sales");
        printer.SetCopies(2);
        printer.StartDoc();
        for (int page = 1; page <= 3; ++page) {
            // StartDoc has already opened page one, so NewPage is called just for pages 2 and 3.
            // Calling it on the first pass would leave a blank page in front.
            if (page > 1)
                printer.NewPage();
            printer.Write(5, 1, "Page " + std::to_string(page), {});
            printer.Box(1, 3, 40, 10, ltSingle);
        }
    }

    const std::vector<TFakePrintedDocument>& Documents() const { return fake.Device().Documents(); }

    QByteArray PagePicture(int page)
    {
        TMetafile picture;
        // The expected picture is built again from the stored page, so this works only while the
        // document is still held and when building the same page twice gives the same bytes.
        printer.BuildPage(page, picture, true, pmWindows, false);
        return Bytes(picture);
    }

    void ExpectPageIs(const TRecordingCanvas& paper, int page)
    {
        const auto drawn = paper.Ops(TCanvasOpKind::StretchDraw);
        // A failed ASSERT returns from this helper alone; the calling test goes on. It is needed
        // here because drawn[0] is read next.
        ASSERT_EQ(drawn.size(), 1u);
        // The 640-wide picture is stretched over the whole printing area, 4761 by 6816 dots, the
        // sizes measured for this A4 sheet.
        EXPECT_EQ(drawn[0].Rect, (TRect{0, 0, 4761, 6816}));
        EXPECT_EQ(drawn[0].Picture->Width(), 640);
        EXPECT_EQ(Bytes(*drawn[0].Picture), PagePicture(page)) << "page " << page;
    }
};

TEST_F(WindowsPrinting, PrintAllSendsOneDocumentWithAPicturePerPage)
{
    printer.PrintAll();
    ASSERT_EQ(Documents().size(), 1u);
    const TFakePrintedDocument& document = Documents()[0];
    EXPECT_EQ(document.Title, "Sales");
    EXPECT_EQ(document.Copies, 2);
    EXPECT_TRUE(document.Ended);
    ASSERT_EQ(document.Pages.size(), 3u);
    for (int page = 1; page <= 3; ++page)
        ExpectPageIs(*document.Pages[static_cast<std::size_t>(page - 1)], page);
    // The document stays for another print.
    EXPECT_EQ(printer.PageCount(), 3u);
}

TEST_F(WindowsPrinting, PrintPageNamesThePageInTheTitle)
{
    EXPECT_TRUE(printer.PrintPage(3));
    ASSERT_EQ(Documents().size(), 1u);
    const TFakePrintedDocument& document = Documents()[0];
    EXPECT_EQ(document.Title, "Sales (Page Nº 3)");
    EXPECT_EQ(document.Copies, 2);
    EXPECT_TRUE(document.Ended);
    ASSERT_EQ(document.Pages.size(), 1u);
    ExpectPageIs(*document.Pages[0], 3);
}

TEST_F(WindowsPrinting, PrintAllWithoutAPageSendsNothing)
{
    // EndDoc drops the pages, so PrintAll finds none and must return without beginning a platform
    // document.
    printer.EndDoc();
    printer.PrintAll();
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(fake.Printer().Printing());
}

TEST_F(WindowsPrinting, AFailureAfterTheDocumentBeganAbortsItAndReachesTheCaller)
{
    // The failure comes on the second page, when the document has already begun. It is therefore
    // recorded, as aborted and not ended, and the exception still leaves PrintAll.
    fake.Device().FailAtPage(2);
    EXPECT_THROW(printer.PrintAll(), EPrinterError);
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(Documents()[0].Aborted);
    EXPECT_FALSE(Documents()[0].Ended);
    // The printer is free again.
    EXPECT_FALSE(fake.Printer().Printing());
    // Zero turns the failure off. The second print adds its own document, hence back() and not
    // index 0.
    fake.Device().FailAtPage(0);
    printer.PrintAll();
    EXPECT_TRUE(Documents().back().Ended);
}

// A long print drawn a window of pages at a time: the parts go onto one document, in one
// copy, each page as it was drawn when its part was printed.
TEST_F(WindowsPrinting, PartsOfAPrintGoOntoOneDocument)
{
    std::vector<QByteArray> drawn;
    const auto part = [&](TPrintPart which) {
        for (int page = 1; page <= static_cast<int>(printer.PageCount()); ++page)
            drawn.push_back(PagePicture(page));
        printer.PrintAllPart(which);
    };
    part(TPrintPart::First);
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_FALSE(Documents()[0].Ended);
    EXPECT_TRUE(fake.Printer().Printing());
    printer.StartDoc();
    printer.Write(5, 1, "Page 4", {});
    part(TPrintPart::Middle);
    printer.StartDoc();
    printer.Write(5, 1, "Page 5", {});
    part(TPrintPart::Last);

    ASSERT_EQ(Documents().size(), 1u);
    const TFakePrintedDocument& document = Documents()[0];
    EXPECT_EQ(document.Title, "Sales");
    EXPECT_EQ(document.Copies, 1);
    EXPECT_TRUE(document.Ended);
    ASSERT_EQ(document.Pages.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto pictures = document.Pages[i]->Ops(TCanvasOpKind::StretchDraw);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(Bytes(*pictures[0].Picture), drawn[i]) << "page " << i + 1;
    }
    EXPECT_FALSE(fake.Printer().Printing());
}

TEST_F(WindowsPrinting, APrintInPartsThatFailsOrIsLeftOpenIsDropped)
{
    {
        // A failing part drops what the parts before it drew.
        fake.Device().FailAtPage(5);
        printer.PrintAllPart(TPrintPart::First);
        EXPECT_THROW(printer.PrintAllPart(TPrintPart::Middle), EPrinterError);
        ASSERT_EQ(Documents().size(), 1u);
        EXPECT_TRUE(Documents()[0].Aborted);
        EXPECT_FALSE(fake.Printer().Printing());
        fake.Device().FailAtPage(0);
    }
    {
        // A component that goes before the last part leaves nothing on the paper.
        TQmPrinter other(nullptr);
        other.SetMode(pmWindows);
        other.StartDoc();
        other.Write(1, 1, "never ends", {});
        other.PrintAllPart(TPrintPart::First);
        EXPECT_TRUE(fake.Printer().Printing());
    }
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_TRUE(Documents()[1].Aborted);
    EXPECT_FALSE(Documents()[1].Ended);
    EXPECT_FALSE(fake.Printer().Printing());
}

TEST_F(WindowsPrinting, PrintPageIsFalseWhenNoDocumentCouldBegin)
{
    fake.Device().FailBeginDoc(true);
    EXPECT_FALSE(printer.PrintPage(1));
    fake.Device().FailBeginDoc(false);
    // The document has pages 1 to 3, so 4 and 0 lie just outside at either end. They are refused
    // before a document begins, as the empty list below shows.
    EXPECT_FALSE(printer.PrintPage(4));
    EXPECT_FALSE(printer.PrintPage(0));
    EXPECT_TRUE(Documents().empty());
}

TEST_F(WindowsPrinting, PrintPageAbortsAFailedDocumentAndStillAnswersTrue)
{
    // Here the document begins and fails at its end. PrintPage swallows that error and returns
    // true, so its result tells whether a document was begun, not whether it was finished.
    fake.Device().FailEndDoc(true);
    EXPECT_TRUE(printer.PrintPage(2));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_FALSE(Documents()[0].Ended);
    EXPECT_TRUE(Documents()[0].Aborted);
    EXPECT_FALSE(fake.Printer().Printing());
}

TEST_F(WindowsPrinting, GoesToTheCurrentPrinter)
{
    TFakePrinterDevice& labels = fake.Add("Label Writer");
    printer.SetModelName("Label Writer");
    printer.PrintAll();
    // The fixture's Documents() reads this first device too, which is why the label printer's list
    // is reached through the reference that Add returned.
    EXPECT_TRUE(fake.Device().Documents().empty());
    ASSERT_EQ(labels.Documents().size(), 1u);
    EXPECT_EQ(labels.Documents()[0].Pages.size(), 3u);
}

}  // namespace
