/*
 * Keeps the ordered column and group lists of a table report, links the report to its printer and
 * table, and starts its run. Columns and groups enter and leave through their own SetReporte,
 * which calls the Add and Del methods here; the lists hold plain pointers and own nothing. A
 * member's index is its list position plus one, so removals and moves end in Renumber, which
 * writes the indices back into the members. Notification drops the pointer to a component that is
 * being destroyed.
 */
#include "reports/TQmReport.h"

#include "reports/ReportRun_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"

#include <algorithm>

const TClassInfo& TQmReport::StaticClass()
{
    using R = TQmReport;
    // Built on the first call, so the base class info exists by then, whatever order the source
    // files initialise in. The defaults repeat the member initialisers of the class, such as 66
    // for Lineas; change both together, or the class info names a default that a new report does
    // not have.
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
              .Build();
    return info;
}

namespace {
// The bool exists so that its initialiser registers the class at start-up; the comma expression
// drops the result of RegisterClass and yields true.
const bool registered = (RegisterClass(TQmReport::StaticClass()), true);

// Gives every member its 1-based position as its index.
template <class T, class SetIndex>
void Renumber(const std::vector<T*>& list, SetIndex setIndex)
{
    // setIndex must store the number directly: going through SetIndice would call back into the
    // report and move members while the list is walked.
    for (std::size_t i = 0; i < list.size(); ++i)
        setIndex(*list[i], static_cast<int>(i + 1));
}

// Moves one item between 1-based positions; false means the list is untouched and needs no
// renumbering. With A B C D, moving 1 to 3 erases A, then inserts it at offset 2 of B C D, which
// gives B C A D.
template <class T>
bool Move(std::vector<T*>& list, int oldIndex, int newIndex)
{
    const int count = static_cast<int>(list.size());
    // Index 0, which a detached member reports, and positions past the end are refused here, which
    // keeps the iterator arithmetic below in range.
    if (newIndex < 1 || newIndex > count || newIndex == oldIndex || oldIndex < 1 || oldIndex > count)
        return false;
    T* item = list[static_cast<std::size_t>(oldIndex - 1)];
    list.erase(list.begin() + (oldIndex - 1));
    // The list is one shorter by now, so a move to the last position inserts at end(), which is
    // valid.
    list.insert(list.begin() + (newIndex - 1), item);
    return true;
}

template <class T>
bool Drop(std::vector<T*>& list, T* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace

TQmReport::TQmReport(TComponent* AOwner) : TQmBaseReport(AOwner) {}

TQmReport::~TQmReport()
{
    // The members are not deleted here; they clear their own Reporte when they are notified of the
    // report's removal.
    Clear();
}

void TQmReport::Clear()
{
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
    if (AComponent == FTabla)
        FTabla = nullptr;
    else if (AComponent == FPrinter)
        FPrinter = nullptr;
    else {
        // By address: a component being destroyed is no longer of its derived class.
        for (TQmReportColumn* column : FColumns)
            if (static_cast<TComponent*>(column) == AComponent) {
                // ColumnDel erases from the vector being walked and invalidates the loop's
                // iterators, so the return must follow at once. The dying column has left the list
                // before Renumber writes to the remaining ones.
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
    // The old registration goes before the new one is made, so setting the same printer again
    // leaves it registered. Through it Notification learns of the printer's destruction and clears
    // the pointer.
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmReport::SetTabla(TTable* Value)
{
    if (FTabla)
        RemoveFreeNotification(FTabla);
    FTabla = Value;
    if (Value)
        Value->FreeNotification(this);
}

TDataSet* TQmReport::ReportDataSet() const
{
    return FTabla;
}

int TQmReport::ColumnAdd(TQmReportColumn* Column)
{
    // Duplicates are not checked: SetReporte takes the column out of its old list before calling
    // this. The new size is also the column's 1-based index, which the caller stores.
    FColumns.push_back(Column);
    return static_cast<int>(FColumns.size());
}

void TQmReport::ColumnDel(TQmReportColumn* Column)
{
    // The removed column keeps its old index until SetReporte resets it to 0. Removing 2 from
    // columns 1, 2, 3 turns the former 3 into 2; an unlisted column changes nothing.
    if (Drop(FColumns, Column))
        Renumber(FColumns, TReportColumnAccess::SetIndex);
}

void TQmReport::ColumnChangeIndex(int OldIndex, int NewIndex)
{
    if (Move(FColumns, OldIndex, NewIndex))
        Renumber(FColumns, TReportColumnAccess::SetIndex);
}

int TQmReport::GroupAdd(TQmReportGroup* Group)
{
    FGroups.push_back(Group);
    return static_cast<int>(FGroups.size());
}

void TQmReport::GroupDel(TQmReportGroup* Group)
{
    if (Drop(FGroups, Group))
        Renumber(FGroups, TReportGroupAccess::SetIndex);
}

void TQmReport::GroupChangeIndex(int OldIndex, int NewIndex)
{
    if (Move(FGroups, OldIndex, NewIndex))
        Renumber(FGroups, TReportGroupAccess::SetIndex);
}

bool TQmReport::AskEnd() const
{
    // The end of the table settles the answer without asking the host. Before that the handler can
    // stop the run early, and with no table it alone can end it.
    if (FTabla && FTabla->Eof())
        return true;
    bool end = false;
    if (OnEndQuery)
        OnEndQuery(end);
    return end;
}

void TQmReport::Execute()
{
    // The values are matched by position; the last one tells whether the report has at least one
    // column.
    RunExecute({FPrinter, FFuente, FModoImpresion, FTitulo, FPreview, !FColumns.empty()});
}
