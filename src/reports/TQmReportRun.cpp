// The table report's runs: its pages and its grid.
#include "reports/TQmReport.h"

#include "reports/ReportRun_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"
#include "preview/QmPrintG.h"

using detail::TGridRows;
using detail::TReportPages;

namespace {

// The first group (in list order) whose key the current record changes, or the number of
// groups when none changes. Raises for a group without its key field.
std::size_t ChangedGroup(const std::vector<TQmReportGroup*>& groups)
{
    std::size_t changed = groups.size();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        TQmReportGroup& group = *groups[i];
        const TField* key = group.CampoClaveDeAgrupacion();
        if (!key)
            throw EPrinterError("The group " + group.Name() + " has no CampoClaveDeAgrupacion");
        // The value as the dataset holds it: comparing it needs no conversion per record.
        if (TReportGroupAccess::ReadKey(group, key->RawValue()) && changed == groups.size())
            changed = i;
    }
    return changed;
}

// On a key change, closes the groups from the outermost changed one inward (unless this is
// the first record of the run) and opens them again, outermost first.
template <class Close, class Open>
void ChangeGroups(const std::vector<TQmReportGroup*>& groups, bool first, Close close, Open open)
{
    if (groups.empty())
        return;
    const std::size_t changed = ChangedGroup(groups);
    if (changed == groups.size())
        return;
    if (!first)
        close(changed);
    for (std::size_t k = changed; k < groups.size(); ++k) {
        TReportGroupAccess::Open(*groups[k]);
        open(*groups[k]);
    }
}

// Adds what a record's numeric fields bring to the totals of the groups with Totaliza.
// Texts, booleans, dates and memos add nothing, and a null adds 0: one text column must
// not make every totalling group fail the run.
void AddToGroups(const std::vector<TQmReportGroup*>& groups, const TField* field)
{
    if (!field || !field->IsNumeric())
        return;
    const double value = field->AsFloat();
    for (TQmReportGroup* group : groups)
        if (group->Totaliza())
            TReportGroupAccess::Total(*group) += value;
}

void ResolveFields(const std::vector<TQmReportColumn*>& columns, const std::vector<TQmReportGroup*>& groups,
                   const TDataSet& dataSet)
{
    for (TQmReportColumn* column : columns)
        column->ResolveField(dataSet);
    for (TQmReportGroup* group : groups)
        group->ResolveField(dataSet);
}

} // namespace

void TQmReport::Generate()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    detail::TReportProgress progress("Generating...", [this] { BtnCancelarClick(nullptr); });
    TTable* const table = FTabla;
    if (table)
        table->DisableControls();
    detail::TSavedTable saved;
    try {
        if (!FPrinter)
            throw EPrinterError("The report has no Printer");
        TQmPrinter& printer = *FPrinter;
        FLineas = printer.LinesPerPage();
        if (table) {
            saved.Prepare(*table, FTablaIndice, FTablaFiltro, FTablaAutoFirst);
            ResolveFields(FColumns, FGroups, *table);
        }
        // After the fields are found: a column read from a form takes its width from its field.
        const bool anyTotal = detail::LayOutColumns(FColumns, FMargenIzquierdo, FSeparacionDeColumnas);
        for (TQmReportGroup* group : FGroups)
            TReportGroupAccess::ClearKey(*group);

        detail::TReportLayout layout;
        layout.LeftMargin = FMargenIzquierdo;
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
        TReportPages pages(printer, layout, FColumns, progress, FLineas);

        std::string text;
        std::string scratch;
        // Closes the groups from `from` to the last, innermost first: their total lines with
        // the running column totals, and their page breaks. At the end of the data no group
        // follows the outermost one closed, so no page is begun for it.
        auto closeGroups = [&](std::size_t from, bool atEnd) {
            pages.Advance(1);
            for (std::size_t k = FGroups.size(); k-- > from;) {
                TQmReportGroup& group = *FGroups[k];
                if (group.Totaliza()) {
                    pages.Advance(1);
                    pages.Write(FMargenIzquierdo, FormatFloat(group.FormatoTotal(), group.Total()));
                    pages.WriteColumnTotals();
                    pages.Advance(1);
                }
                if (group.SaltaDeHoja() && !(atEnd && k == from))
                    pages.BreakPage(true);
            }
        };

        pages.Start();
        bool end = AskEnd();
        bool first = true;
        while (!end && !FCancelled) {
            ChangeGroups(
                FGroups, first, [&](std::size_t changed) { closeGroups(changed, false); },
                [&](const TQmReportGroup& group) {
                    pages.Advance(1);
                    pages.Write(FMargenIzquierdo, group.Titulo());
                    pages.Advance(1);
                });
            pages.Advance(1);
            for (TQmReportColumn* column : FColumns) {
                detail::RecordText(*column, false, text);
                if (column->OnGetText)
                    column->OnGetText(text);
                detail::AlignText(text, column->Alignment(), column->Ancho(), scratch);
                const TField* field = column->DataField();
                if (column->SumaColumna()) {
                    double value = 0;
                    if (field)
                        TReportColumnAccess::Total(*column) += field->AsFloat();
                    else if (TryStrToFloat(text, value))
                        TReportColumnAccess::Total(*column) += value;
                }
                AddToGroups(FGroups, field);
                detail::FitToWidth(text, column->Ancho());
                pages.Write(column->Position(), text);
            }
            first = false;
            if (table)
                table->Next();
            progress.Tick();
            end = AskEnd();
            if (end) {
                // A group still open when the data ends gets its total line as at a key
                // change: a last group without one reads as if records were lost.
                if (!FGroups.empty())
                    closeGroups(0, true);
                if (anyTotal) {
                    pages.Advance(2);
                    pages.Advance(1);
                    pages.Write(FMargenIzquierdo, "TOTAL GENERAL");
                    pages.WriteColumnTotals();
                }
            }
        }
        pages.BreakPage(false);
        saved.Restore(false);
    } catch (...) {
        saved.Restore(true);
        if (table)
            table->EnableControls();
        if (FPrinter && FPrinter->PageCount() > 0)
            FPrinter->EndDoc();
        throw EPrinterError("The printing couldn't be generated.");
    }
    if (table)
        table->EnableControls();
}

void TQmReport::BuildGrid(TQmPrintGrid& Grid)
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    detail::TReportProgress progress("Constructing grid...", [this] { BtnCancelarClick(nullptr); });
    Grid.SetTitle(FTitulo);
    Grid.SetEnabled(false);
    TTable* const table = FTabla;
    if (table)
        table->DisableControls();
    detail::TSavedTable saved;
    TGridRows rows(Grid);
    try {
        if (table) {
            saved.Prepare(*table, FTablaIndice, FTablaFiltro, FTablaAutoFirst);
            ResolveFields(FColumns, FGroups, *table);
        }
        const bool anyTotal = detail::StartGridColumns(Grid, FColumns);
        if (table) {
            for (TQmReportGroup* group : FGroups)
                TReportGroupAccess::ClearKey(*group);
            detail::WriteGridTitles(Grid, FColumns);
            const bool firstSums = FColumns.front()->SumaColumna();

            std::string text;
            std::string scratch;
            // A group total never hides a number: when the first column has a total of its
            // own, the group's goes on a row of its own before the running totals.
            auto closeGroups = [&](std::size_t from) {
                rows.AddNumbered();
                for (std::size_t k = FGroups.size(); k-- > from;) {
                    const TQmReportGroup& group = *FGroups[k];
                    if (!group.Totaliza())
                        continue;
                    rows.AddNumbered();
                    rows.Set(1, FormatFloat("0.00", group.Total()));
                    if (firstSums)
                        rows.AddNumbered();
                    detail::WriteGridTotals(rows, FColumns);
                    rows.AddNumbered();
                }
            };

            bool end = AskEnd();
            bool first = true;
            while (!end && !FCancelled) {
                ChangeGroups(FGroups, first, closeGroups, [&](const TQmReportGroup& group) {
                    rows.AddNumbered();
                    rows.Set(1, group.Titulo());
                    rows.AddNumbered();
                });
                rows.AddNumbered();
                for (std::size_t k = 0; k < FColumns.size(); ++k) {
                    detail::WriteGridRecordCell(rows, static_cast<int>(k), *FColumns[k], false, text, scratch);
                    AddToGroups(FGroups, FColumns[k]->DataField());
                }
                first = false;
                table->Next();
                progress.Tick();
                end = AskEnd();
                if (end && !FGroups.empty())
                    closeGroups(0);
            }
            detail::FinishGrid(Grid, rows, FColumns, anyTotal);
            // In the total row's own first cell, which holds no number there.
            if (anyTotal)
                rows.Set(0, "TOTAL GENERAL");
            saved.Restore(false);
        }
    } catch (...) {
        saved.Restore(true);
    }
    Grid.SetRowCount(rows.Row() + 1);
    Grid.SetEnabled(true);
    if (table)
        table->EnableControls();
}
