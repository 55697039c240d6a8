#pragma once

// The table report: walks a TTable (filtered and ordered for the run, then put back as it
// was) and prints one line per record in columns, with group headers and totals, a page
// header (company, page number, date and time, title, subtitle, column titles), a footer
// and the grand total "TOTAL GENERAL".

#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"

#include <cstdint>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TTable;

class TQmReport : public TQmBaseReport {
    QM_COMPONENT(TQmReport)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmReport(TComponent* AOwner);
    ~TQmReport() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    void Clear() override;
    int ColumnAdd(TQmReportColumn* Column) override;
    void ColumnChangeIndex(int OldIndex, int NewIndex) override;
    void ColumnDel(TQmReportColumn* Column) override;
    // Groups nest in list order, the first the outermost.
    int GroupAdd(TQmReportGroup* Group) override;
    void GroupChangeIndex(int OldIndex, int NewIndex) override;
    void GroupDel(TQmReportGroup* Group) override;
    // Lends the report's settings to Printer, generates the pages or builds the grid, and
    // hands them to the preview, the grid window or the printer as Preview says. Without a
    // Printer it tells the operator "You must link the report with a TQmPrinter.".
    void Execute() override;
    // Sends the table's records to the spreadsheet application as a sheet (header, column
    // titles, typed cells, group rows, totals, number formats) and shows it. Reports nothing:
    // without an application it does nothing; a failure ends the sheet where it stands.
    void ExportToExcel() override;
    // Raises EPrinterError "The printing couldn't be generated." when the run fails; the
    // printer then holds no page of it and the table is as it was. Cancel stops before the
    // next record, without the grand total, and raises nothing.
    void Generate() override;
    void BuildGrid(TQmPrintGrid& Grid) override;
    TDataSet* ReportDataSet() const override;

    // The columns and groups in list order.
    const std::vector<TQmReportColumn*>& Columns() const { return FColumns; }
    const std::vector<TQmReportGroup*>& Groups() const { return FGroups; }

    // --- Published properties (defaults in brackets) --------------------------------------
    // The TQmPrinter the pages are written into; cleared when it is destroyed.
    TQmPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TQmPrinter* Value);
    // The table walked. May be empty: the host then ends the report through OnEndQuery.
    TTable* Tabla() const { return FTabla; }
    void SetTabla(TTable* Value);
    // Filter (in the datasets' filter language) and index field names imposed on the
    // table while the report runs [empty].
    const std::string& TablaFiltro() const { return FTablaFiltro; }
    void SetTablaFiltro(const std::string& Value) { FTablaFiltro = Value; }
    const std::string& TablaIndice() const { return FTablaIndice; }
    void SetTablaIndice(const std::string& Value) { FTablaIndice = Value; }
    // Last usable line of a page [66]; every generation replaces it with the printer's
    // usable line count.
    std::uint8_t Lineas() const { return FLineas; }
    void SetLineas(std::uint8_t Value) { FLineas = Value; }
    // Right margin [80]: centring and the date. Left margin [1]: first column, header items
    // and labels.
    std::uint8_t MargenDerecho() const { return FMargenDerecho; }
    void SetMargenDerecho(std::uint8_t Value) { FMargenDerecho = Value; }
    std::uint8_t MargenIzquierdo() const { return FMargenIzquierdo; }
    void SetMargenIzquierdo(std::uint8_t Value) { FMargenIzquierdo = Value; }
    // "Page 001" and the date and time on line 2 [True, True].
    bool NumerarPaginas() const { return FNumerarPaginas; }
    void SetNumerarPaginas(bool Value) { FNumerarPaginas = Value; }
    bool EscribirFechaHora() const { return FEscribirFechaHora; }
    void SetEscribirFechaHora(bool Value) { FEscribirFechaHora = Value; }
    // Blank columns between two columns [1].
    std::uint8_t SeparacionDeColumnas() const { return FSeparacionDeColumnas; }
    void SetSeparacionDeColumnas(std::uint8_t Value) { FSeparacionDeColumnas = Value; }
    // Title, subtitle and footer, their lines [3, 4, 66] and columns [0: centred].
    const std::string& Titulo() const { return FTitulo; }
    void SetTitulo(const std::string& Value) { FTitulo = Value; }
    std::uint8_t LineaDeTitulo() const { return FLineaDeTitulo; }
    void SetLineaDeTitulo(std::uint8_t Value) { FLineaDeTitulo = Value; }
    const std::string& SubTitulo() const { return FSubTitulo; }
    void SetSubTitulo(const std::string& Value) { FSubTitulo = Value; }
    std::uint8_t LineaDeSubTitulo() const { return FLineaDeSubTitulo; }
    void SetLineaDeSubTitulo(std::uint8_t Value) { FLineaDeSubTitulo = Value; }
    const std::string& PieDePagina() const { return FPieDePagina; }
    void SetPieDePagina(const std::string& Value) { FPieDePagina = Value; }
    std::uint8_t LineaDePieDePagina() const { return FLineaDePieDePagina; }
    void SetLineaDePieDePagina(std::uint8_t Value) { FLineaDePieDePagina = Value; }
    std::uint8_t ColumnaDeTitulo() const { return FColumnaDeTitulo; }
    void SetColumnaDeTitulo(std::uint8_t Value) { FColumnaDeTitulo = Value; }
    std::uint8_t ColumnaDeSubTitulo() const { return FColumnaDeSubTitulo; }
    void SetColumnaDeSubTitulo(std::uint8_t Value) { FColumnaDeSubTitulo = Value; }
    std::uint8_t ColumnaDePieDePagina() const { return FColumnaDePieDePagina; }
    void SetColumnaDePieDePagina(std::uint8_t Value) { FColumnaDePieDePagina = Value; }
    // Attributes of every text the report writes [none].
    TFastFont Fuente() const { return FFuente; }
    void SetFuente(TFastFont Value) { FFuente = Value; }
    // Output of Execute [pDefault: the printer's Preview decides].
    TQmPreviewType Preview() const { return FPreview; }
    void SetPreview(TQmPreviewType Value) { FPreview = Value; }
    // Go to the table's first record before walking it [True].
    bool TablaAutoFirst() const { return FTablaAutoFirst; }
    void SetTablaAutoFirst(bool Value) { FTablaAutoFirst = Value; }
    // Printing mode of Execute [rmDefault: entry 0 of the printer's list].
    TQmPrinterMode ModoImpresion() const { return FModoImpresion; }
    void SetModoImpresion(TQmPrinterMode Value) { FModoImpresion = Value; }
    // Asked before the first record and after each one whether the report ends.
    TQmEndQueryEvent OnEndQuery;
    const TQmEndQueryEvent& GetEndQueryEvent() const { return OnEndQuery; }
    void SetEndQueryEvent(TQmEndQueryEvent Value) { OnEndQuery = std::move(Value); }
    // (The design-time About entry carries no data and is not kept here.)

private:
    // How the report's one walk over its records runs this kind.
    class TWalkPolicy;

    std::vector<TQmReportColumn*> FColumns;
    std::vector<TQmReportGroup*> FGroups;
    TQmPrinter* FPrinter = nullptr;
    TTable* FTabla = nullptr;
    std::string FTablaFiltro;
    std::string FTablaIndice;
    std::uint8_t FLineas = 66;
    std::uint8_t FMargenDerecho = 80;
    std::uint8_t FMargenIzquierdo = 1;
    bool FNumerarPaginas = true;
    bool FEscribirFechaHora = true;
    std::uint8_t FSeparacionDeColumnas = 1;
    std::string FTitulo;
    std::uint8_t FLineaDeTitulo = 3;
    std::string FSubTitulo;
    std::uint8_t FLineaDeSubTitulo = 4;
    std::string FPieDePagina;
    std::uint8_t FLineaDePieDePagina = 66;
    std::uint8_t FColumnaDeTitulo = 0;
    std::uint8_t FColumnaDeSubTitulo = 0;
    std::uint8_t FColumnaDePieDePagina = 0;
    TFastFont FFuente;
    TQmPreviewType FPreview = pDefault;
    bool FTablaAutoFirst = true;
    TQmPrinterMode FModoImpresion = rmDefault;
};

QMPRINT_PUBLIC_END
