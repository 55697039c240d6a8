// The built-in PDF printer opens nothing: after a print from the preview the operator is
// told which file the pages went to.
#include "PreviewFixture.h"

#include "platform/print/TPdfPrinterDevice.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

using OutputNotice = PreviewFixture;

TEST_F(OutputNotice, APdfPrintedFromThePreviewTellsItsFile)
{
    TempDir folder;
    Platform().AddDevice(std::make_unique<TPdfPrinterDevice>(folder.Path()));
    Platform().SetPrinterIndex(Platform().Count() - 1);
    WritePages(2);
    struct Case {
        const char* button;
        const char* file;
    };
    for (const Case& c : {Case{"BtnImpActualV", "Sales (Page Nº 1).pdf"}, Case{"BtnImpTodoH", "Sales.pdf"}}) {
        SCOPED_TRACE(c.button);
        FAnswers->Clear();
        Preview([&](TPrintPreview& form) { Click(form, c.button); });
        const std::string file = folder.File(c.file);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
        ASSERT_EQ(FAnswers->Requests().size(), 1u);
        EXPECT_EQ(FAnswers->Requests()[0].Request.Kind, TDialogKind::ShowMessage);
        EXPECT_EQ(FAnswers->Requests()[0].Request.Text, "The document was written to " + file + ".");
    }

    // A printer that is no PDF printer leaves nothing to tell.
    Platform().SetPrinterIndex(0);
    FAnswers->Clear();
    Preview([&](TPrintPreview& form) { Click(form, "BtnImpTodoV"); });
    EXPECT_TRUE(FAnswers->Requests().empty());
    EXPECT_EQ(Fake(0).Documents().size(), 1u);
}

}  // namespace
