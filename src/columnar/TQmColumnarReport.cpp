/*
 * Holds the lasting state of the columnar report: its property table, its links to a dataset and a
 * printer, and the two record lists that travel to and from the form as bytes. The links are plain
 * pointers the report doesn't own: the setters ask for a free notification, and Notification
 * clears the pointer when its target goes away. DefineProperties gives the filer callbacks that
 * lead through the virtual read and write methods to the codecs, which work directly on FColumns
 * and FGroups.
 */
#include "columnar/TQmColumnarReport.h"

#include "columnar/ColumnarDefinitions_p.h"

#include "platform/data/TDataSet.h"

// Built on the first call and shared by later ones. The defaults given here repeat the field
// initializers in the header, for example 3 for FTitleLine, and the two must change together: a
// property left out of a form because it equals its default keeps the value the constructor gave
// it. std::nullopt declares no default, so the property is stored whatever its value.
const TClassInfo& TQmColumnarReport::StaticClass()
{
    using R = TQmColumnarReport;
    // The table starts from TComponent's rather than the base report's: PageSize is always
    // written here, and the properties keep their own order.
    static const TClassInfo info = TClassBuilder<R>("TQmColumnarReport", &TComponent::StaticClass())
                                       .Reference<TDataSet>("Dataset", &R::Dataset, &R::SetDataset)
                                       .Reference<TQmPrinter>("Printer", &R::Printer, &R::SetPrinter)
                                       .Enum<TQmPrinterMode>("PrintMode", ReportModeNames(), &R::PrintMode,
                                           &R::SetPrintMode, std::nullopt)
                                       .Bool("PutPageNumbers", &R::PutPageNumbers, &R::SetPutPageNumbers, true)
                                       .Bool("PutDateTime", &R::PutDateTime, &R::SetPutDateTime, true)
                                       .Integer("ColumnSeparation", &R::ColumnSeparation, &R::SetColumnSeparation, 1)
                                       .Set<TFastFont>("DefaultFont", FontTypeNames(), &R::DefaultFont,
                                           &R::SetDefaultFont, std::nullopt)
                                       .String("Title", &R::Title, &R::SetTitle)
                                       .Integer("TitleLine", &R::TitleLine, &R::SetTitleLine, 3)
                                       .String("SubTitle", &R::SubTitle, &R::SetSubTitle)
                                       .Integer("SubTitleLine", &R::SubTitleLine, &R::SetSubTitleLine, 4)
                                       .String("FootPage", &R::FootPage, &R::SetFootPage)
                                       .Integer("FootPageLine", &R::FootPageLine, &R::SetFootPageLine, 2)
                                       .Integer("LeftMargin", &R::LeftMargin, &R::SetLeftMargin, 1)
                                       .Enum<TQmPreviewType>(
                                           "Preview", PreviewTypeNames(), &R::Preview, &R::SetPreview, std::nullopt)
                                       .Enum<TPageSize>(
                                           "PageSize", PageSizeNames(), &R::PageSize, &R::SetPageSize, std::nullopt)
                                       .Integer("PageLength", &R::PageLength, &R::SetPageLength, 0)
                                       .Event("OnGetText", &R::OnGetText)
                                       .Event("OnEndReportQuery", &R::OnEndReportQuery)
                                       .Event("OnEndGroupQuery", &R::OnEndGroupQuery)
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

namespace {
// Registers the class during static initialization; the comma operator only gives the constant a
// value.
const bool registered = (RegisterClass(TQmColumnarReport::StaticClass()), true);
}

TQmColumnarReport::TQmColumnarReport(TComponent* AOwner) : TQmBaseReport(AOwner) {}

TQmColumnarReport::~TQmColumnarReport()
{
    Clear();
}

void TQmColumnarReport::Notification(TComponent* AComponent, TOperation Operation)
{
    TQmBaseReport::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // The field is cleared directly, not through its setter, which would call
    // RemoveFreeNotification on the component being removed.
    if (AComponent == FDataset)
        FDataset = nullptr;
    else if (AComponent == FPrinter)
        FPrinter = nullptr;
}

void TQmColumnarReport::SetDataset(TDataSet* Value)
{
    // The old notification is dropped before the new one is requested, so assigning the dataset
    // already held ends with the notification in place; the reverse order would cancel it.
    if (FDataset)
        RemoveFreeNotification(FDataset);
    FDataset = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmColumnarReport::SetPrinter(TQmPrinter* Value)
{
    // Same order as in SetDataset, for the same reason; a null Value only unlinks.
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmColumnarReport::SetColumns(TQmColumnarReportColumns Value)
{
    FStoreColumns = true;
    // The previous records are destroyed here, so references to single records taken earlier
    // through Columns() no longer hold.
    FColumns = std::move(Value);
}

void TQmColumnarReport::SetGroups(TQmColumnarReportGroups Value)
{
    FStoreGroups = true;
    FGroups = std::move(Value);
}

void TQmColumnarReport::DefineProperties(TFiler& filer)
{
    TQmBaseReport::DefineProperties(filer);
    // The callbacks capture this, so they may be called only while the report lives. The flag is
    // passed rather than the size of the list, so an empty list is offered for storing too.
    filer.DefineBinaryProperty(
        "Columns", [this](const std::vector<std::uint8_t>& data) { ReadColumns(data); },
        [this](std::vector<std::uint8_t>& data) { WriteColumns(data); }, FStoreColumns);
    filer.DefineBinaryProperty(
        "Groups", [this](const std::vector<std::uint8_t>& data) { ReadGroups(data); },
        [this](std::vector<std::uint8_t>& data) { WriteGroups(data); }, FStoreGroups);
}

void TQmColumnarReport::ReadColumns(std::span<const std::uint8_t> Stream)
{
    // Nothing is cleared first: reading a value of two records into a list of three leaves five.
    qmprint::detail::ReadColumnarColumns(Stream, FColumns);
}

void TQmColumnarReport::WriteColumns(std::vector<std::uint8_t>& Stream) const
{
    Stream.clear();
    qmprint::detail::WriteColumnarColumns(FColumns, Stream);
}

void TQmColumnarReport::ReadGroups(std::span<const std::uint8_t> Stream)
{
    qmprint::detail::ReadColumnarGroups(Stream, FGroups);
}

void TQmColumnarReport::WriteGroups(std::vector<std::uint8_t>& Stream) const
{
    Stream.clear();
    qmprint::detail::WriteColumnarGroups(FGroups, Stream);
}
