/*
 * Walks a table, or records the host supplies, and turns them into pages, a grid or a spreadsheet
 * with group and grand totals. Columns and groups are two ordered lists of pointers the report
 * does not delete, and adding, moving or dropping a member goes through the same small templates
 * or a plain append. Each run clears the cancel flag and builds a TWalkPolicy, through which the
 * shared routines prepare and restore the table, ask for the end and store totals back into
 * columns and groups. Generate also refreshes the page length from the printer first.
 */
#include "reports/TQmReport.h"

#include "reports/ReportColumnListPolicy_p.h"
#include "reports/ReportGridSink_p.h"
#include "reports/ReportPageSink_p.h"
#include "reports/ReportSavedDataSet_p.h"
#include "reports/ReportSheetSink_p.h"
#include "reports/ReportWalk_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TTable.h"
#include "preview/QmPrintG.h"

#include <algorithm>

const TClassInfo& TQmReport::StaticClass()
{
    using R = TQmReport;
    // Defaults must stay equal to the field initialisers in the class, such as 80 for
    // MargenDerecho and 0 for the three text columns.
    static const TClassInfo info
        = TClassBuilder<R>("TQmReport", &TQmBaseReport::StaticClass())
              .Reference<TQmPrinter>("Printer", &R::Printer, &R::SetPrinter)
              .Reference<TTable>("Tabla", &R::Tabla, &R::SetTabla)
              .String("TablaFiltro", &R::TablaFiltro, &R::SetTablaFiltro)
              .String("TablaIndice", &R::TablaIndice, &R::SetTablaIndice)
              .Integer("Lineas", &R::Lineas, &R::SetLineas, 66)
              .Integer("MargenDerecho", &R::MargenDerecho, &R::SetMargenDerecho, 80)
              .Integer("MargenIzquierdo", &R::MargenIzquierdo, &R::SetMargenIzquierdo, 1)
              .Bool("NumerarPaginas", &R::NumerarPaginas, &R::SetNumerarPaginas, true)
              .Bool("EscribirFechaHora", &R::EscribirFechaHora, &R::SetEscribirFechaHora, true)
              .Integer("SeparacionDeColumnas", &R::SeparacionDeColumnas, &R::SetSeparacionDeColumnas, 1)
              .String("Titulo", &R::Titulo, &R::SetTitulo)
              .Integer("LineaDeTitulo", &R::LineaDeTitulo, &R::SetLineaDeTitulo, 3)
              .String("SubTitulo", &R::SubTitulo, &R::SetSubTitulo)
              .Integer("LineaDeSubTitulo", &R::LineaDeSubTitulo, &R::SetLineaDeSubTitulo, 4)
              .String("PieDePagina", &R::PieDePagina, &R::SetPieDePagina)
              .Integer("LineaDePieDePagina", &R::LineaDePieDePagina, &R::SetLineaDePieDePagina, 66)
              .Integer("ColumnaDeTitulo", &R::ColumnaDeTitulo, &R::SetColumnaDeTitulo, 0)
              .Integer("ColumnaDeSubTitulo", &R::ColumnaDeSubTitulo, &R::SetColumnaDeSubTitulo, 0)
              .Integer("ColumnaDePieDePagina", &R::ColumnaDePieDePagina, &R::SetColumnaDePieDePagina, 0)
              .Set<TFastFont>("Fuente", FontTypeNames(), &R::Fuente, &R::SetFuente, 0)
              .Enum<TQmPreviewType>("Preview", PreviewTypeNames(), &R::Preview, &R::SetPreview, pDefault)
              .Bool("TablaAutoFirst", &R::TablaAutoFirst, &R::SetTablaAutoFirst, true)
              .Enum<TQmPrinterMode>(
                  "ModoImpresion", ReportModeNames(), &R::ModoImpresion, &R::SetModoImpresion, rmDefault)
              .Event("OnEndQuery", &R::OnEndQuery)
              .Placeholder("About", "TQmAboutBoxProperty")
              .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmReport::StaticClass()), true);

// Gives every member its 1-based position as its index.
template <class T, class SetIndex>
void Renumber(const std::vector<T*>& list, SetIndex setIndex)
{
    // The write itself is left to the caller's function, so the template names no member of T and
    // serves columns and groups alike.
    for (std::size_t i = 0; i < list.size(); ++i)
        setIndex(*list[i], static_cast<int>(i + 1));
}

template <class T>
bool Move(std::vector<T*>& list, int oldIndex, int newIndex)
{
    // Both positions are 1-based. Anything outside 1 to count, or a move onto itself, returns
    // false, which tells the caller to skip renumbering; an empty list has count 0 and so refuses
    // every move.
    const int count = static_cast<int>(list.size());
    if (newIndex < 1 || newIndex > count || newIndex == oldIndex || oldIndex < 1 || oldIndex > count)
        return false;
    T* item = list[static_cast<std::size_t>(oldIndex - 1)];
    list.erase(list.begin() + (oldIndex - 1));
    // The target offset needs no correction for the erase. Moving 4 to 2 in A B C D leaves A B C,
    // then inserts D at offset 1: A D B C.
    list.insert(list.begin() + (newIndex - 1), item);
    return true;
}

template <class T>
bool Drop(std::vector<T*>& list, T* item)
{
    // Compares pointers only, so the item may be partly destroyed. If it was added twice, only its
    // first entry goes.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace

// The table report as the walk runs it: its table filtered and ordered for the run, ended
// by the table's end or the host's OnEndQuery; a fieldless summed column totals the numbers
// its texts print.
class TQmReport::TWalkPolicy final : public qmprint::detail::TColumnListPolicy {
public:
    explicit TWalkPolicy(TQmReport& report)
        : TColumnListPolicy(report, report.FColumns, report.FGroups),
          FReport(report)
    {
    }
    TDataSet* DataSet() const override { return FReport.FTabla; }
    void Prepare() override
    {
        // Index comes before filter here. Both are strings, so swapping them would still compile.
        FSaved.Prepare(*FReport.FTabla, FReport.FTablaIndice, FReport.FTablaFiltro, FReport.FTablaAutoFirst);
    }
    void Restore(bool quietly) override { FSaved.Restore(quietly); }
    bool AtEnd() const override
    {
        // The table's end is tested first, so the host is not asked once the records have run out.
        // Without a table the decision rests with OnEndQuery alone.
        if (FReport.FTabla && FReport.FTabla->Eof())
            return true;
        // Starts false, so a handler that leaves the value alone lets the report go on.
        bool end = false;
        if (FReport.OnEndQuery)
            FReport.OnEndQuery(end);
        return end;
    }
    bool TotalsPrintedTexts() const override { return true; }
    void KeepColumn(std::size_t k, double total, const std::uint8_t* position, bool hasDecimals) override
    {
        Columns[k]->KeepRun(total, position, hasDecimals);
    }
    // Writes the total into the group object, where it remains after the policy is gone.
    void KeepGroup(std::size_t g, double total) override { Groups[g]->FTotal = total; }

private:
    TQmReport& FReport;
    qmprint::detail::TSavedTable FSaved;
};

TQmReport::TQmReport(TComponent* AOwner) : TQmBaseReport(AOwner) {}

TQmReport::~TQmReport()
{
    Clear();
}

void TQmReport::Clear()
{
    // Neither columns nor groups are destroyed, and their stored indexes stay unchanged.
    FColumns.clear();
    FColumns.shrink_to_fit();
    FGroups.clear();
    FGroups.shrink_to_fit();
}

void TQmReport::Notification(TComponent* AComponent, TOperation Operation)
{
    TQmBaseReport::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // Each pointer to the dying component must be forgotten here, or the next run would use freed
    // memory.
    if (AComponent == FTabla)
        FTabla = nullptr;
    else if (AComponent == FPrinter)
        FPrinter = nullptr;
    else {
        // By address: a component being destroyed is no longer of its derived class.
        for (TQmReportColumn* column : FColumns)
            if (static_cast<TComponent*>(column) == AComponent) {
                // Dropping the column changes the list being looped over, so the method must
                // return at once. Renumbering touches only the columns that remain.
                ColumnDel(column);
                return;
            }
        for (TQmReportGroup* group : FGroups)
            if (static_cast<TComponent*>(group) == AComponent) {
                GroupDel(group);
                return;
            }
    }
}

void TQmReport::SetPrinter(TQmPrinter* Value)
{
    // Removes the registration with the previous printer, so its later destruction no longer
    // concerns this report through that link.
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmReport::SetTabla(TTable* Value)
{
    // Same order as in SetPrinter: release the old table, store the new one, then ask to be told
    // of its destruction. A null Value just unlinks.
    if (FTabla)
        RemoveFreeNotification(FTabla);
    FTabla = Value;
    if (Value)
        Value->FreeNotification(this);
}

TDataSet* TQmReport::ReportDataSet() const
{
    // Defined here because the header only forward-declares TTable; converting it to its base
    // TDataSet needs the full class.
    return FTabla;
}

int TQmReport::ColumnAdd(TQmReportColumn* Column)
{
    FColumns.push_back(Column);
    // The result is the column's 1-based position; a first column gets 1. Nothing checks whether
    // it is already in the list.
    return static_cast<int>(FColumns.size());
}

void TQmReport::ColumnDel(TQmReportColumn* Column)
{
    if (Drop(FColumns, Column))
        Renumber(FColumns, [](TQmReportColumn& c, int i) { c.FIndice = i; });
}

void TQmReport::ColumnChangeIndex(int OldIndex, int NewIndex)
{
    if (Move(FColumns, OldIndex, NewIndex))
        Renumber(FColumns, [](TQmReportColumn& c, int i) { c.FIndice = i; });
}

int TQmReport::GroupAdd(TQmReportGroup* Group)
{
    // A new group goes in as the innermost, since list order is nesting order.
    FGroups.push_back(Group);
    return static_cast<int>(FGroups.size());
}

void TQmReport::GroupDel(TQmReportGroup* Group)
{
    if (Drop(FGroups, Group))
        Renumber(FGroups, [](TQmReportGroup& g, int i) { g.FIndice = i; });
}

void TQmReport::GroupChangeIndex(int OldIndex, int NewIndex)
{
    // Reordering groups changes their nesting, not just their numbering: moving group 2 to 1 makes
    // it the outermost.
    if (Move(FGroups, OldIndex, NewIndex))
        Renumber(FGroups, [](TQmReportGroup& g, int i) { g.FIndice = i; });
}

void TQmReport::Generate()
{
    if (FColumns.empty())
        return;
    // Clears a cancel left from an earlier run, which would otherwise still be set for this one.
    FCancelled = false;
    try {
        if (!FPrinter)
            throw EPrinterError("The report has no Printer");
        TQmPrinter& printer = *FPrinter;
        // Overwrites whatever SetLineas stored, and is the value handed to GeneratePages below.
        FLineas = printer.LinesPerPage();
        qmprint::detail::TReportLayout layout;
        layout.LeftMargin = FMargenIzquierdo;
        // One right margin serves both header and footer here, and the Compress attribute does not
        // alter it.
        layout.HeaderRight = FMargenDerecho;
        layout.FooterRight = FMargenDerecho;
        layout.NumberPages = FNumerarPaginas;
        layout.DateTime = FEscribirFechaHora;
        layout.Separation = FSeparacionDeColumnas;
        layout.Title = FTitulo;
        layout.SubTitle = FSubTitulo;
        layout.Footer = FPieDePagina;
        layout.TitleLine = FLineaDeTitulo;
        layout.SubTitleLine = FLineaDeSubTitulo;
        layout.FooterLine = FLineaDePieDePagina;
        layout.TitleColumn = FColumnaDeTitulo;
        layout.SubTitleColumn = FColumnaDeSubTitulo;
        layout.FooterColumn = FColumnaDePieDePagina;
        layout.Font = FFuente;
        TWalkPolicy policy(*this);
        qmprint::detail::GeneratePages(policy, printer, std::move(layout), FLineas);
    } catch (...) {
        // The original exception, whatever its type, is not passed on. By this point the policy
        // and its saved table state have already been destroyed by unwinding.
        throw EPrinterError("The printing couldn't be generated.");
    }
}

void TQmReport::BuildGrid(TQmPrintGrid& Grid)
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    // The grid run needs no printer: only the title, the policy and the grid are passed on.
    TWalkPolicy policy(*this);
    qmprint::detail::FillGrid(policy, Grid, FTitulo, true);
}

void TQmReport::ExportToExcel()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TWalkPolicy policy(*this);
    // A missing printer only leaves the company text empty. The margins, line numbers and footer
    // of the page layout are not passed to the sheet.
    qmprint::detail::ExportReport(
        policy, {FEscribirFechaHora, FPrinter ? FPrinter->CompanyData() : std::string(), FTitulo, FSubTitulo});
}

void TQmReport::Execute()
{
    // The last value tells RunExecute whether there are any columns to print.
    RunExecute({FPrinter, FFuente, FModoImpresion, FTitulo, FPreview, !FColumns.empty()});
}
