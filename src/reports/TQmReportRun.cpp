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

using detail::AddToGroups;
using detail::ChangeGroups;
using detail::ResolveFields;
using detail::TGridRows;
using detail::TReportPages;

// Walks the records, through the table when there is one, and prints each as one line. AskEnd
// alone says when the data is over, so a report without a table runs through the same loop. A
// failure inside the try reaches the caller as one EPrinterError, after the table and its controls
// are restored.
void TQmReport::Generate()
{
    if (FColumns.empty())
        return;
    // A flag left set by a cancelled run would end the loop before its first record.
    FCancelled = false;
    detail::TReportProgress progress("Generating...", [this] { BtnCancelarClick(nullptr); });
    TTable* const table = FTabla;
    if (table)
        table->DisableControls();
    // Declared outside the try so that the handler can restore it too. Restore also runs when
    // Prepare never did, as without a table or a printer.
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
        // A key kept from the last run must not be compared with this run's first record.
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
            // The test comes before the decrement, so the unsigned index cannot wrap even for
            // `from` 0. With three groups and `from` 1 it visits 2, then 1.
            for (std::size_t k = FGroups.size(); k-- > from;) {
                TQmReportGroup& group = *FGroups[k];
                if (group.Totaliza()) {
                    pages.Advance(1);
                    pages.Write(FMargenIzquierdo, FormatFloat(group.FormatoTotal(), group.Total()));
                    pages.WriteColumnTotals();
                    pages.Advance(1);
                }
                // Only the outermost group closed is spared at the end: with three groups closed
                // from 0, groups 2 and 1 still break the page if they ask for it.
                if (group.SaltaDeHoja() && !(atEnd && k == from))
                    pages.BreakPage(true);
            }
        };

        pages.Start();
        // Asked before the first record as well, so that empty data prints no record, group or
        // total line.
        bool end = AskEnd();
        bool first = true;
        // A cancel leaves without closing the groups or writing the grand total, unless the record
        // just printed was also the last: both are written inside the loop, once AskEnd returns
        // true.
        while (!end && !FCancelled) {
            // Must run before this record's values are added below, so that the closing lines
            // total only the records before it.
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
                // The handler may change the text before it is aligned and, in a column without a
                // field, before it is summed.
                if (column->OnGetText)
                    column->OnGetText(text);
                detail::AlignText(text, column->Alignment(), column->Ancho(), scratch);
                const TField* field = column->DataField();
                // With a field the sum takes the field's number, so what a handler does to the
                // text does not alter it. Without one the final text is parsed, and text that is
                // no number adds nothing.
                if (column->SumaColumna()) {
                    double value = 0;
                    if (field)
                        TReportColumnAccess::Total(*column) += field->AsFloat();
                    else if (TryStrToFloat(text, value))
                        TReportColumnAccess::Total(*column) += value;
                }
                // Called for columns that do not sum too, and with a null field for a column that
                // has none.
                AddToGroups(FGroups, field);
                // Fitted after the sum, so that the total is not taken from text changed to suit
                // the column's width.
                detail::FitToWidth(text, column->Ancho());
                pages.Write(column->Position(), text);
            }
            first = false;
            // The table moves before AskEnd is called, so the answer is about the next record, not
            // the one just printed.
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
        // Reached after a cancel too, so the page in progress is ended in both cases.
        pages.BreakPage(false);
        saved.Restore(false);
    } catch (...) {
        // The table is put back before its controls are enabled, so that they do not follow it on
        // the way.
        saved.Restore(true);
        if (table)
            table->EnableControls();
        // The printer can be null here, as its own check throws inside the try.
        if (FPrinter && FPrinter->PageCount() > 0)
            FPrinter->EndDoc();
        throw EPrinterError("The printing couldn't be generated.");
    }
    if (table)
        table->EnableControls();
}

// Makes the same walk as Generate, but fills grid rows instead of pages. Without a table only the
// columns are set up. An exception is not passed on: the grid keeps the rows reached so far and is
// enabled again.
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
    // Outside the try because the row count is taken from it at the end, after a failure too.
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
            auto closeGroups = [&](std::size_t from) {
                detail::CloseGroupRows(
                    FGroups, from, firstSums, [&] { rows.AddNumbered(); },
                    [&](double total) { rows.Set(1, FormatFloat("0.00", total)); },
                    [&] { detail::WriteGridTotals(rows, FColumns); });
            };

            bool end = AskEnd();
            bool first = true;
            while (!end && !FCancelled) {
                // A title takes a row and leaves an empty one below it: with the title in row 4,
                // row 5 stays empty and the record goes into row 6.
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
                // Index 0 closes all the groups. No flag for the end of the data is needed as in
                // Generate, since a grid has no page breaks.
                if (end && !FGroups.empty())
                    closeGroups(0);
            }
            // Runs after a cancel or for an empty table too, so the total row then shows the sums
            // reached, where the printed report leaves it out.
            detail::FinishGrid(Grid, rows, FColumns, anyTotal);
            // In the total row's own first cell, which holds no number there.
            if (anyTotal)
                rows.Set(0, "TOTAL GENERAL");
            saved.Restore(false);
        }
    } catch (...) {
        saved.Restore(true);
    }
    // Row() is an index from zero, so a last row of 7 makes 8 rows.
    Grid.SetRowCount(rows.Row() + 1);
    Grid.SetEnabled(true);
    if (table)
        table->EnableControls();
}
