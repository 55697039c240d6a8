#pragma once

// The built-in PDF printer, installed on every machine as desktop systems ship one. Each
// document becomes one PDF file in the output folder, named after the document title
// ("Sales (Page Nº 3).pdf"); an earlier file is never overwritten: the next free name
// "Sales (2).pdf", "Sales (3).pdf" ... is taken instead. The name is taken (as an empty
// file) when the document begins and gets its contents when the document ends; an
// aborted or failed document leaves nothing behind.
//
// The paper is the user's default (PAPERSIZE, /etc/papersize, else the locale's paper), at
// 600 pixels per inch, with a printable area a quarter inch inside each edge, as a laser
// printer has: nothing drawn at the printable area's edge is cut at the paper's. The device
// does not repeat copies itself (PrintsCopies is false): the page engine draws every copy
// into the file, collated, as a printer would print them.

#include "platform/core/Export.h"
#include "platform/print/TPrinterDevice.h"

#include <QPageLayout>
#include <QPageSize>

#include <memory>

QMPRINT_PUBLIC_BEGIN

class QSaveFile;
class TPdfDocument;

class TPdfPrinterDevice : public TPrinterDevice {
public:
    static constexpr const char* DefaultName = "Print to PDF";
    static constexpr int Resolution = 600;
    // The unprintable border on each side of the sheet, in millimetres (a quarter inch).
    static constexpr double MarginMillimetres = 6.35;

    // Writes to `folder`; empty means the user's documents folder. The folder is made
    // when the first document ends up in it.
    explicit TPdfPrinterDevice(std::string folder = {});
    ~TPdfPrinterDevice() override;

    const std::string& OutputFolder() const { return FFolder; }
    void SetOutputFolder(const std::string& folder);
    // The next document goes to exactly this file, replacing one that is there (the caller
    // named it); the documents after it are named from their titles again.
    void SetNextOutputFile(const std::string& path) { FNextFile = path; }
    // The file the last finished document was written to; empty before the first.
    const std::string& LastOutputFile() const { return FLastFile; }

    const QPageSize& Paper() const { return FPaper; }
    void SetPaper(const QPageSize& paper) { FPaper = paper; }
    // The user's default paper: the PAPERSIZE variable, else /etc/papersize, else the
    // paper of the user's locale, else A4.
    static QPageSize UserDefaultPaper();
    // The file name (without folder) a document of this title gets before uniqueness:
    // path separators and control characters become "_", blanks and dots at the ends go,
    // and an empty title is "Document".
    static std::string FileNameForTitle(const std::string& title);

    std::string Name() const override { return DefaultName; }
    std::string DriverName() const override { return "PDF"; }
    std::string PortName() const override { return FFolder; }
    TPrinterOrientation Orientation() const override { return FOrientation; }
    void SetOrientation(TPrinterOrientation value) override { FOrientation = value; }
    TPrinterMetrics Metrics() const override;
    bool PrintsCopies() const override { return false; }

    void BeginDoc(const std::string& title, int copies) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;

    void ToQPrinter(QPrinter& printer) const override;
    void FromQPrinter(const QPrinter& printer) override;

private:
    QPageLayout Layout() const;
    // Reserves a free name for `title` in the folder by creating it empty.
    std::string ReserveFile(const std::string& title);
    void Discard();

    std::string FFolder;
    std::string FNextFile;
    std::string FLastFile;
    QPageSize FPaper;
    TPrinterOrientation FOrientation = poPortrait;

    // The document in progress
    std::string FTarget;
    bool FReserved = false;  // FTarget is our own empty placeholder until the end
    std::unique_ptr<QSaveFile> FFile;
    std::unique_ptr<TPdfDocument> FDocument;
};

QMPRINT_PUBLIC_END
