/*
 * Prints documents into PDF files in an output folder, or into a file named beforehand for the
 * next document. BeginDoc settles the target path, opens a QSaveFile on it and builds the PDF
 * document that Canvas and NewPage work on; EndDoc finishes the document and commits the file, so
 * the target gets its contents only on success. A name derived from the title is held by an empty
 * placeholder, which Discard removes if the document fails or is aborted. Paper and orientation
 * feed one Layout, shared by measuring, drawing and the exchange with QPrinter.
 */
#include "platform/print/TPdfPrinterDevice.h"

#include "platform/core/Exceptions.h"
#include "platform/pdf/PdfDocument_p.h"
#include "platform/print/PagePixels_p.h"
#include "platform/text/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <utility>

namespace {

// Longest base name kept from a title, in bytes, leaving room for " (9999).pdf" within
// the 255 bytes a file name may have.
constexpr std::size_t MaxBaseBytes = 200;

// Matches a paper name whatever its case or surrounding blanks, so " A4 " finds "a4". An unknown
// name gives nullopt, which lets the caller try its next source.
std::optional<QPageSize> PaperByName(std::string name)
{
    name = LowerCase(Trim(name));
    static const struct {
        const char* name;
        QPageSize::PageSizeId id;
    } papers[] = {
        {"a3", QPageSize::A3},
        {"a4", QPageSize::A4},
        {"a5", QPageSize::A5},
        {"b4", QPageSize::B4},
        {"b5", QPageSize::B5},
        {"letter", QPageSize::Letter},
        {"legal", QPageSize::Legal},
        {"executive", QPageSize::Executive},
        {"tabloid", QPageSize::Tabloid},
        {"ledger", QPageSize::Ledger},
    };
    for (const auto& paper : papers)
        if (name == paper.name)
            return QPageSize(paper.id);
    return std::nullopt;
}

std::optional<QPageSize> LocalePaper()
{
#ifdef _NL_PAPER_HEIGHT
    // The empty name takes the paper category from the user's environment without touching the
    // program's global locale. The object is owned here and must be freed once both sizes are
    // read.
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return std::nullopt;
    // glibc hands the paper's millimetres back in place of a string pointer.
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    freelocale(locale);
    // The fuzzy match turns millimetres into a standard size where one is close enough: 210 by 297
    // becomes A4. Zero or negative sizes are treated as no answer.
    if (width > 0 && height > 0)
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
#endif
    return std::nullopt;
}

}  // namespace

TPdfPrinterDevice::TPdfPrinterDevice(std::string folder) : FPaper(UserDefaultPaper())
{
    SetOutputFolder(folder);
}

TPdfPrinterDevice::~TPdfPrinterDevice()
{
    Abort();
}

void TPdfPrinterDevice::SetOutputFolder(const std::string& folder)
{
    // An empty folder means the user's documents folder, or the home directory when there is none.
    // The folder is not created until ReserveFile needs it.
    FFolder = folder;
    if (FFolder.empty()) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            documents = QDir::homePath();
        FFolder = documents.toStdString();
    }
}

// Asks the sources in order: PAPERSIZE, /etc/papersize, the locale, and finally A4. A name that
// PaperByName does not know is no error; the search goes on with the next source.
QPageSize TPdfPrinterDevice::UserDefaultPaper()
{
    if (const char* env = std::getenv("PAPERSIZE"); env && *env)
        if (auto paper = PaperByName(env))
            return *paper;
    std::ifstream conf("/etc/papersize");
    for (std::string line; std::getline(conf, line);) {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        if (auto paper = PaperByName(std::string(text)))
            return *paper;
        // Only the first line that is neither blank nor a comment counts, even when its name is
        // unknown.
        break;
    }
    if (auto paper = LocalePaper())
        return *paper;
    return QPageSize(QPageSize::A4);
}

// Turns a title into a base name without a folder or extension. Control characters and both
// slashes become underscores, then spaces and dots are stripped from the ends: "../a/b." becomes
// "_a_b". If nothing remains, the name is "Document".
std::string TPdfPrinterDevice::FileNameForTitle(const std::string& title)
{
    std::string name;
    name.reserve(title.size());
    for (char c : title) {
        // Compared as unsigned, because a signed char would make the bytes of non-ASCII UTF-8
        // characters negative and replace them as control characters.
        const auto byte = static_cast<unsigned char>(c);
        name += (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') ? '_' : c;
    }
    std::string_view trimmed = name;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '.'))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '.'))
        trimmed.remove_suffix(1);
    std::string base(trimmed);
    if (base.size() > MaxBaseBytes) {
        // Cut on a character boundary so that the name stays valid UTF-8.
        std::size_t position = 0;
        std::size_t cut = 0;
        // Remembers the end of the last character that still fits. With 70 characters of three
        // bytes each, position reaches 198 and then 201, so the name is cut at 198 bytes.
        while (position < base.size()) {
            ReadUtf8(base, position);
            if (position > MaxBaseBytes)
                break;
            cut = position;
        }
        base.resize(cut);
    }
    return base.empty() ? "Document" : base;
}

// Margins are the same on all four sides, and the minimum margins are zero because a file has no
// unprintable edge. Metrics and BeginDoc both start from this layout, so what is measured is what
// is drawn.
QPageLayout TPdfPrinterDevice::Layout() const
{
    return QPageLayout(FPaper, FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres), QPageLayout::Millimeter,
        QMarginsF(0, 0, 0, 0));
}

TPrinterMetrics TPdfPrinterDevice::Metrics() const
{
    const TPagePixels page = PagePixels(Layout(), Resolution);
    TPrinterMetrics m;
    m.DpiX = m.DpiY = Resolution;
    m.PhysicalWidth = page.Paper.width();
    m.PhysicalHeight = page.Paper.height();
    m.OffsetX = page.Printable.left();
    m.OffsetY = page.Printable.top();
    m.PageWidth = page.Printable.width();
    m.PageHeight = page.Printable.height();
    return m;
}

// Finds a free name and claims it by leaving an empty file there, whose path it returns. For the
// title "Report" it tries "Report.pdf", then "Report (2).pdf", up to number 9999. The caller must
// remove the placeholder if the document is not completed.
std::string TPdfPrinterDevice::ReserveFile(const std::string& title)
{
    const QString folder = QString::fromStdString(FFolder);
    if (!QDir().mkpath(folder))
        throw EPrinterError("Cannot make the PDF folder " + FFolder + ".");
    const QString base = QString::fromStdString(FileNameForTitle(title));
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? base + ".pdf" : QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
        const QString path = QDir(folder).filePath(name);
        // Creating the name exclusively is what keeps two documents of one title, even
        // from two processes, from ever landing in the same file.
        QFile placeholder(path);
        if (placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path.toStdString();
        // The open failed although nothing has that name, so the cause is something else, such as
        // a missing permission, and further numbers would not help.
        if (!placeholder.exists())
            throw EPrinterError(
                "Cannot write the PDF file " + path.toStdString() + ": " + placeholder.errorString().toStdString());
    }
    throw EPrinterError("There is no free file name for " + base.toStdString() + " in " + FFolder + ".");
}

// The number of copies is ignored: one file is written whatever the caller asks for.
void TPdfPrinterDevice::BeginDoc(const std::string& title, int)
{
    Abort();
    if (!FNextFile.empty()) {
        // The preset name serves one document only; the exchange empties it, so the following one
        // is named from its title again.
        FTarget = std::exchange(FNextFile, std::string());
        // No placeholder was made, so Discard must not delete a file that may already have stood
        // at this path.
        FReserved = false;
    } else {
        FTarget = ReserveFile(title);
        FReserved = true;
    }
    FFile = std::make_unique<QSaveFile>(QString::fromStdString(FTarget));
    // Unbuffered: the document buffers its own writes, and a write that fails at once keeps
    // the system's reason, which a failed flush of the device's buffer loses.
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Composed before Discard, which clears FTarget and destroys the file holding the error
        // text.
        const std::string message = "Cannot write the PDF file " + FTarget + ": " + FFile->errorString().toStdString();
        Discard();
        throw EPrinterError(message);
    }
    // Drawn from the corner of the printable area, as a driver's page is.
    const QPageLayout layout = Layout();
    FDocument = std::make_unique<TPdfDocument>(
        *FFile, layout, Resolution, title, PagePixels(layout, Resolution).Printable.topLeft());
}

void TPdfPrinterDevice::NewPage()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    FDocument->NewPage();
}

void TPdfPrinterDevice::EndDoc()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    bool written = FDocument->Finish();
    // Read before the document is destroyed, because the message below needs it.
    std::string reason = FDocument->Error();
    FDocument.reset();
    // The commit moves the finished temporary file over the target, replacing the placeholder. It
    // is skipped when the document itself failed.
    if (written && !FFile->commit()) {
        written = false;
        reason = FFile->errorString().toStdString();
    }
    if (!written) {
        const std::string message = "Cannot write the PDF file " + FTarget + ": " + reason;
        Discard();
        throw EPrinterError(message);
    }
    FFile.reset();
    FLastFile = std::exchange(FTarget, std::string());
    // The target is now the finished document, and clearing the flag keeps a later Discard from
    // deleting it.
    FReserved = false;
}

void TPdfPrinterDevice::Abort()
{
    // Without an open file there is nothing to undo, so calling this twice or after EndDoc does no
    // harm to the last document.
    if (FFile)
        Discard();
}

void TPdfPrinterDevice::Discard()
{
    // The document writes to the save file, so it is destroyed before the file is cancelled.
    FDocument.reset();
    if (FFile) {
        FFile->cancelWriting();
        FFile.reset();  // an uncommitted save file takes its temporary file with it
    }
    // Removes the empty placeholder, so a failed or aborted document leaves no file behind and its
    // name becomes free again.
    if (FReserved)
        QFile::remove(QString::fromStdString(FTarget));
    FReserved = false;
    FTarget.clear();
}

TCanvas& TPdfPrinterDevice::Canvas()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    return FDocument->Canvas();
}

void TPdfPrinterDevice::ToQPrinter(QPrinter& printer) const
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(Layout());
}

// Takes paper and orientation only. The margins of the given printer are dropped, since Layout
// sets its own.
void TPdfPrinterDevice::FromQPrinter(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    FPaper = layout.pageSize();
    FOrientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}
