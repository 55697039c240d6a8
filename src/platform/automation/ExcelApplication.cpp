/*
 * Plays the part of a spreadsheet application for automation clients, without one being installed.
 * A client walks from the application to workbooks, worksheets and cells; each step hands out a
 * small object that shares ownership of the workbook or the application behind it, while the data
 * itself stays in TWorkbook and TSheet. Writes to a cell mark the workbook as changed. Setting
 * "Visible" to true is what turns changed workbooks into xlsx files and may hand them to the
 * desktop. The server object remembers the application created last, and the options are read anew
 * at each use.
 */
#include "platform/automation/ExcelApplication.h"

#include "platform/automation/CellInput_p.h"
#include "platform/automation/NumberFormat_p.h"
#include "platform/automation/Workbook_p.h"
#include "platform/automation/XlsxFile_p.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace {

// The longest text a cell takes, in characters.
constexpr std::size_t MaxCellText = 32767;

class TApplication;

// Turns a client's 1-based index into a checked number. The comparison runs in 64 bits before the
// cast, so a huge or negative index is refused instead of wrapping into range.
std::uint32_t IndexArgument(std::string_view member, const TVariant& argument, std::uint32_t count)
{
    const std::int64_t index = argument.AsInteger(member);
    if (index < 1 || index > count)
        throw EOleError(
            "'" + std::string(member) + "': index " + std::to_string(index) + " out of range", std::string(member));
    return static_cast<std::uint32_t>(index);
}

// A position in a sheet rather than a stored cell: the cell need not exist, and reading does not
// create it. The shared workbook pointer is held so that the plain reference to the sheet stays
// usable while a client keeps this object.
class TCellObject final : public TAutomationObject {
public:
    TCellObject(std::shared_ptr<TWorkbook> workbook, TSheet& sheet, std::uint32_t row, std::uint32_t column)
        : FWorkbook(std::move(workbook)),
          FSheet(sheet),
          FRow(row),
          FColumn(column)
    {
    }

    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        ExpectArguments(member, args, 0);
        const TCell* cell = FSheet.Find(FRow, FColumn);
        if (SameName(member, "Value")) {
            if (!cell)
                return {};
            // A date comes back as its plain day number, not as a text: after writing "1/1/1900" a
            // client reads 2.
            switch (cell->Kind) {
            case TCellKind::Empty: return {};
            case TCellKind::Number:
            case TCellKind::Date: return cell->Number;
            case TCellKind::Boolean: return cell->Number != 0;
            case TCellKind::Text: return FSheet.TextOf(FRow, *cell);
            }
        }
        // A cell that does not exist answers with the defaults, format 0 and alignment 1.
        if (SameName(member, "NumberFormat"))
            return FWorkbook->Formats[cell ? cell->Format : 0];
        if (SameName(member, "HorizontalAlignment"))
            return int{cell ? cell->Align : 1};
        UnknownMember(member);
    }

    void SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value) override
    {
        ExpectArguments(member, args, 0);
        if (SameName(member, "Value"))
            SetValue(member, value);
        else if (SameName(member, "NumberFormat"))
            SetNumberFormat(member, value);
        else if (SameName(member, "HorizontalAlignment"))
            SetAlignment(member, value);
        else
            UnknownMember(member);
        // Reached when the setter accepted the value; a refusal leaves by exception and does not
        // mark the workbook.
        FWorkbook->Changed = true;
    }

private:
    void SetValue(std::string_view member, const TVariant& value)
    {
        // Typed values are stored at once and return. A string leaves the switch and is
        // interpreted below, as if it had been typed into the cell.
        switch (value.VarType()) {
        // Clearing changes the kind alone, so the number format and alignment survive. A cell that
        // does not exist is not created for this.
        case TVariant::varEmpty:
        case TVariant::varNull:
            if (TCell* cell = FindCell())
                cell->Kind = TCellKind::Empty;
            return;
        case TVariant::varBoolean: {
            TCell& cell = FSheet.At(FRow, FColumn);
            cell.Kind = TCellKind::Boolean;
            cell.Number = value.AsBoolean() ? 1 : 0;
            return;
        }
        case TVariant::varInteger:
        case TVariant::varDouble: {
            // Both checks come before At, so a refused number leaves the old contents of the cell
            // untouched.
            const double number = value.AsDouble(member);
            // The file has no way to write these as numbers; a readable refusal beats a
            // file no spreadsheet opens.
            if (std::isnan(number))
                ValueRefused(member, "NaN is not a number a cell holds");
            if (std::isinf(number))
                ValueRefused(member, std::string(number < 0 ? "-" : "") + "infinity is not a number a cell holds");
            TCell& cell = FSheet.At(FRow, FColumn);
            cell.Kind = TCellKind::Number;
            cell.Number = number;
            return;
        }
        case TVariant::varString: break;
        case TVariant::varDispatch: ValueRefused(member, "an object is not a cell value");
        }
        // This local string must live to the end of the method, because input.Text is a view into
        // it. It is repaired first, so the length check and the sheet see the text as it will be
        // stored.
        std::string text = value.AsString();
        RepairCellText(text);
        // A cell formatted as text ("@") takes typed input as it stands.
        TCellInput input;
        // In an "@" cell "007" stays a text and a leading apostrophe is kept; in other cells the
        // same input becomes the number 7, and the apostrophe is dropped.
        if (const TCell* cell = FSheet.Find(FRow, FColumn); cell && FWorkbook->Formats[cell->Format] == "@")
            input = TCellInput{text.empty() ? TCellKind::Empty : TCellKind::Text, 0, text};
        else
            input = ReadCellInput(text, FormatSettings());
        // Counted in characters, not bytes, and after a leading apostrophe has been removed: 32767
        // characters behind an apostrophe still fit.
        if (input.Kind == TCellKind::Text && CharCount(input.Text) > MaxCellText)
            ValueRefused(member, "a cell holds at most 32767 characters");
        if (input.Kind == TCellKind::Empty) {
            if (TCell* cell = FindCell())
                cell->Kind = TCellKind::Empty;
            return;
        }
        if (input.Kind == TCellKind::Text) {
            FSheet.SetText(FRow, FColumn, input.Text);
        } else {
            // A typed date is stored under its own kind with the format left alone. FitColumns
            // relies on this to tell a date in a cell of format 0 from a plain number.
            TCell& cell = FSheet.At(FRow, FColumn);
            cell.Kind = input.Kind;
            cell.Number = input.Number;
        }
    }

    void SetNumberFormat(std::string_view member, const TVariant& value)
    {
        if (value.VarType() != TVariant::varString)
            ValueRefused(member, "a number format is a text");
        std::string code = value.AsString();
        RepairCellText(code);
        // The code goes into an attribute of the file, where a control character would make
        // the whole file unreadable.
        const bool controls = std::any_of(
            code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        // The limit of 255 counts bytes, so a code with characters outside ASCII reaches it
        // sooner. The cast to unsigned char in the test above matters for the same codes: where
        // char is signed, their bytes would be negative and count as controls.
        if (code.empty() || code.size() > 255 || controls)
            ValueRefused(member, "\"" + code + "\" is not a number format");
        // The cell stores an index into the workbook's formats instead of the code itself; reading
        // "NumberFormat" looks the code up again.
        const std::uint32_t index = FWorkbook->FormatNumber(code, FormatSettings());
        FSheet.At(FRow, FColumn).Format = index;
    }

    // Stores the small number whichever way the alignment was given: after writing -4108 a client
    // reads back 3. An unknown code is refused before the cell is touched.
    void SetAlignment(std::string_view member, const TVariant& value)
    {
        // The numbering of the automation constants, and the negative values some of them
        // also go by.
        const std::int64_t code = value.AsInteger(member);
        std::uint8_t align = 0;
        switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: align = static_cast<std::uint8_t>(code); break;
        case -4131: align = 2; break;
        case -4108: align = 3; break;
        case -4152: align = 4; break;
        case -4130: align = 6; break;
        case -4117: align = 8; break;
        default: ValueRefused(member, std::to_string(code) + " is not an alignment");
        }
        FSheet.At(FRow, FColumn).Align = align;
    }

    // Find returns a pointer to const, and the cast is allowed because FSheet refers to a sheet
    // that may be changed. The result is null for a cell that does not exist, so callers must test
    // it.
    TCell* FindCell() { return const_cast<TCell*>(FSheet.Find(FRow, FColumn)); }

    std::shared_ptr<TWorkbook> FWorkbook;
    TSheet& FSheet;
    std::uint32_t FRow;
    std::uint32_t FColumn;
};

// Every column with contents as wide as its widest shown value, plus a little margin.
void FitColumns(TWorkbook& workbook, TSheet& sheet)
{
    // One layout per format, worked out once instead of for each cell. The layouts are indexed
    // with TCell::Format, so FileFormats must keep the same order and length as Formats.
    std::vector<TNumberLayout> layouts;
    layouts.reserve(workbook.FileFormats.size());
    for (const std::string& code : workbook.FileFormats)
        layouts.push_back(NumberLayoutOf(code));
    // Stands in for format 0 when the cell holds a date; measured with the layout of format 0, it
    // would get the width of its day number.
    TNumberLayout typedDate;
    typedDate.General = false;
    typedDate.Date = true;
    typedDate.DateWidth = 10;

    // Rows may differ in length, so the list grows to the longest one met. A column without
    // contents stays at 0.
    std::vector<std::size_t> widest;
    sheet.ForEachRow([&](std::uint32_t, const std::vector<TCell>& cells, const char* texts) {
        if (widest.size() < cells.size())
            widest.resize(cells.size());
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const TCell& cell = cells[column];
            std::size_t width = 0;
            // A text is given by offset and length in the buffer passed along with its own row, so
            // it must not be looked up with the pointer of another row. The booleans count the
            // letters of TRUE and FALSE.
            switch (cell.Kind) {
            case TCellKind::Empty: continue;
            case TCellKind::Text:
                width = CharCount(std::string_view(texts + cell.Text.Offset, cell.Text.Length));
                break;
            case TCellKind::Boolean: width = cell.Number != 0 ? 4 : 5; break;
            case TCellKind::Date:
                width = ShownWidth(cell.Number, cell.Format == 0 ? typedDate : layouts[cell.Format]);
                break;
            case TCellKind::Number: width = ShownWidth(cell.Number, layouts[cell.Format]); break;
            }
            if (width > widest[column])
                widest[column] = width;
        }
    });
    // Widths from an earlier fit are dropped. A widest value of 9 characters gives a width of 10,
    // one of 300 is cut to 255, and an empty column keeps 0.
    sheet.ColumnWidths.assign(widest.size(), 0);
    for (std::size_t column = 0; column < widest.size(); ++column)
        if (widest[column] > 0)
            sheet.ColumnWidths[column] = std::min<double>(255, static_cast<double>(widest[column]) + 1);
    workbook.Changed = true;
}

// Stands for all columns of a sheet at once. The widths are computed when the method is called, so
// values written afterwards do not widen a column until the next call.
class TColumnsObject final : public TAutomationObject {
public:
    TColumnsObject(std::shared_ptr<TWorkbook> workbook, TSheet& sheet) : FWorkbook(std::move(workbook)), FSheet(sheet)
    {
    }

    TVariant CallMethod(std::string_view member, std::span<const TVariant> args) override
    {
        if (!SameName(member, "Autofit"))
            UnknownMember(member);
        ExpectArguments(member, args, 0);
        FitColumns(*FWorkbook, FSheet);
        return true;
    }

private:
    std::shared_ptr<TWorkbook> FWorkbook;
    TSheet& FSheet;
};

class TWorksheetObject final : public TAutomationObject {
public:
    TWorksheetObject(std::shared_ptr<TWorkbook> workbook, TSheet& sheet) : FWorkbook(std::move(workbook)), FSheet(sheet)
    {
    }

    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        // "Cells" is handled before the general check for no arguments, since it takes a row and a
        // column.
        if (SameName(member, "Cells")) {
            ExpectArguments(member, args, 2);
            const std::int64_t row = args[0].AsInteger(member);
            const std::int64_t column = args[1].AsInteger(member);
            // The limits are checked on the 64-bit values, before the casts below could cut a
            // large number down to a valid one.
            if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
                ValueRefused(member, "no cell at row " + std::to_string(row) + ", column " + std::to_string(column));
            return TAutomationObjectPtr(std::make_shared<TCellObject>(
                FWorkbook, FSheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)));
        }
        ExpectArguments(member, args, 0);
        if (SameName(member, "Columns"))
            return TAutomationObjectPtr(std::make_shared<TColumnsObject>(FWorkbook, FSheet));
        if (SameName(member, "Name"))
            return FSheet.Name;
        UnknownMember(member);
    }

private:
    std::shared_ptr<TWorkbook> FWorkbook;
    TSheet& FSheet;
};

// Clients count sheets from 1 and the vector from 0, hence the step down by one once the index is
// checked.
TVariant SheetOf(const std::shared_ptr<TWorkbook>& workbook, std::string_view member, const TVariant& index)
{
    const std::uint32_t i = IndexArgument(member, index, static_cast<std::uint32_t>(workbook->Sheets.size()));
    return TAutomationObjectPtr(std::make_shared<TWorksheetObject>(workbook, *workbook->Sheets[i - 1]));
}

// The collection keeps no list of its own: it reads the workbook at each call, so a sheet added
// through another object is counted here too.
class TWorksheetsObject final : public TAutomationObject {
public:
    explicit TWorksheetsObject(std::shared_ptr<TWorkbook> workbook) : FWorkbook(std::move(workbook)) {}

    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        if (SameName(member, "Item")) {
            ExpectArguments(member, args, 1);
            return SheetOf(FWorkbook, member, args[0]);
        }
        ExpectArguments(member, args, 0);
        if (SameName(member, "Count"))
            return static_cast<std::int64_t>(FWorkbook->Sheets.size());
        UnknownMember(member);
    }

    TVariant CallMethod(std::string_view member, std::span<const TVariant> args) override
    {
        if (!SameName(member, "Add"))
            UnknownMember(member);
        ExpectArguments(member, args, 0);
        return TAutomationObjectPtr(std::make_shared<TWorksheetObject>(FWorkbook, FWorkbook->AddSheet()));
    }

private:
    std::shared_ptr<TWorkbook> FWorkbook;
};

// "Worksheets" of the application and of a workbook: the collection, or with an index one sheet.
TVariant WorksheetsOf(
    const std::shared_ptr<TWorkbook>& workbook, std::string_view member, std::span<const TVariant> args)
{
    // None or one argument is valid here, so the count is tested by hand instead of with
    // ExpectArguments.
    if (args.size() > 1)
        throw EOleError("Invalid number of parameters for '" + std::string(member) + "'", std::string(member));
    if (args.size() == 1)
        return SheetOf(workbook, member, args[0]);
    return TAutomationObjectPtr(std::make_shared<TWorksheetsObject>(workbook));
}

class TWorkbookObject final : public TAutomationObject {
public:
    explicit TWorkbookObject(std::shared_ptr<TWorkbook> workbook) : FWorkbook(std::move(workbook)) {}

    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        if (SameName(member, "Worksheets"))
            return WorksheetsOf(FWorkbook, member, args);
        UnknownMember(member);
    }

private:
    std::shared_ptr<TWorkbook> FWorkbook;
};

// Must be owned by a shared_ptr, as CreateObject makes it, because shared_from_this is used to
// hand out the workbooks collection.
class TApplication final : public TAutomationObject, public std::enable_shared_from_this<TApplication> {
public:
    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override;
    void SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value) override;

    std::vector<std::shared_ptr<TWorkbook>> Workbooks;

private:
    // The active workbook is the last in the list, so "Worksheets" asked of the application moves
    // on to a new workbook as soon as one is added.
    std::shared_ptr<TWorkbook> Active(std::string_view member) const
    {
        if (Workbooks.empty())
            throw EOleError("'" + std::string(member) + "': no workbook is open", std::string(member));
        return Workbooks.back();
    }
    void Show(std::string_view member);

    bool FVisible = false;
};

// Holds the application itself, not just its workbooks, so a client that keeps this collection
// also keeps the application running.
class TWorkbooksObject final : public TAutomationObject {
public:
    explicit TWorkbooksObject(std::shared_ptr<TApplication> application) : FApplication(std::move(application)) {}

    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        auto& workbooks = FApplication->Workbooks;
        if (SameName(member, "Item")) {
            ExpectArguments(member, args, 1);
            const std::uint32_t i = IndexArgument(member, args[0], static_cast<std::uint32_t>(workbooks.size()));
            return TAutomationObjectPtr(std::make_shared<TWorkbookObject>(workbooks[i - 1]));
        }
        ExpectArguments(member, args, 0);
        if (SameName(member, "Count"))
            return static_cast<std::int64_t>(workbooks.size());
        UnknownMember(member);
    }

    TVariant CallMethod(std::string_view member, std::span<const TVariant> args) override
    {
        if (!SameName(member, "Add"))
            UnknownMember(member);
        ExpectArguments(member, args, 0);
        // The workbook added last is the active one.
        FApplication->Workbooks.push_back(std::make_shared<TWorkbook>());
        return TAutomationObjectPtr(std::make_shared<TWorkbookObject>(FApplication->Workbooks.back()));
    }

private:
    std::shared_ptr<TApplication> FApplication;
};

TVariant TApplication::GetProperty(std::string_view member, std::span<const TVariant> args)
{
    // Comes before the argument check because "Worksheets" may carry an index. With no workbook
    // open, Active raises an error.
    if (SameName(member, "Worksheets"))
        return WorksheetsOf(Active(member), member, args);
    ExpectArguments(member, args, 0);
    if (SameName(member, "Workbooks"))
        return TAutomationObjectPtr(std::make_shared<TWorkbooksObject>(shared_from_this()));
    if (SameName(member, "Visible"))
        return FVisible;
    UnknownMember(member);
}

void TApplication::SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value)
{
    ExpectArguments(member, args, 0);
    if (!SameName(member, "Visible"))
        UnknownMember(member);
    // Each assignment of true runs Show, even when the application is visible already. That is how
    // a client gets later changes written: set "Visible" to true again.
    FVisible = value.AsBoolean(member);
    if (FVisible)
        Show(member);
}

// The folder of the options comes first, then the environment variable if it is set and not empty,
// then a folder of its own below the temporary one. The folder is created later, by FreshFileName.
std::string OutputFolder()
{
    const TExcelApplicationOptions& options = ExcelApplicationOptions();
    if (!options.Folder.empty())
        return options.Folder;
    if (const char* folder = std::getenv("QMPRINT_SPREADSHEET_DIR"); folder && *folder)
        return folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath("qmprint-sheets")
        .toStdString();
}

// One record for the whole process: Show updates it in place, and LastWrittenSpreadsheet gives
// read access to the same object.
TWrittenSpreadsheet& WrittenSpreadsheet()
{
    static TWrittenSpreadsheet written;
    return written;
}

// The option can rule opening out, and the environment variable cannot bring it back. Without the
// variable, files are opened; it turns this off with one of the words below in any letter case,
// and other values leave it on.
bool OpeningWanted()
{
    if (!ExcelApplicationOptions().OpenFiles)
        return false;
    const char* open = std::getenv("QMPRINT_SPREADSHEET_OPEN");
    if (!open)
        return true;
    for (const char* off : {"0", "no", "off", "false"})
        if (strcasecmp(open, off) == 0)
            return false;
    return true;
}

// "BookN.xlsx" with the first N whose file does not exist yet, taken at once so that two
// processes writing into the same folder never share a name.
std::string FreshFileName(const std::string& folder, std::string_view member)
{
    if (!QDir().mkpath(QString::fromStdString(folder)))
        throw EOleError(
            "'" + std::string(member) + "': cannot make the folder \"" + folder + "\"", std::string(member));
    for (int n = 1; n < 1000000; ++n) {
        std::string path = folder + "/Book" + std::to_string(n) + ".xlsx";
        // O_CREAT with O_EXCL tests and creates in one step, failing if the name is taken. With
        // Book1 and Book2 present, the third round creates Book3 as an empty file, which holds the
        // name until the workbook is written.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try; an error such as a missing permission would come
        // back for each number.
        if (errno != EEXIST)
            break;
    }
    throw EOleError("'" + std::string(member) + "': no file name is free in \"" + folder + "\"", std::string(member));
}

void TApplication::Show(std::string_view member)
{
    const TExcelApplicationOptions& options = ExcelApplicationOptions();
    for (const auto& workbook : Workbooks) {
        // BeforeWrite is asked for changed workbooks only. One it declines stays marked as
        // changed, so the next Show asks again.
        if (!workbook->Changed || (options.BeforeWrite && !options.BeforeWrite()))
            continue;
        const bool fresh = options.Target.empty();
        // Declared outside the try block so that the handler can see how far things got: with a
        // fresh name, an empty path means that no file was created.
        std::string path = options.Target;
        try {
            if (fresh)
                path = FreshFileName(OutputFolder(), member);
            WriteXlsxFile(*workbook, path, std::string(member));
        } catch (const EOleError& error) {
            // Removes the file that reserved the name, so a failed write leaves no broken
            // BookN.xlsx behind. A target set in the options is not deleted.
            if (fresh && !path.empty())
                ::unlink(path.c_str());
            // Without a path the folder is reported instead. The error then goes on to the client,
            // the workbook stays marked as changed, and the workbooks after it are not tried.
            if (options.OnWriteFailed)
                options.OnWriteFailed(path.empty() ? OutputFolder() : path, error.Message());
            throw;
        }
        // Cleared once the file is written, so showing the application again does not produce a
        // second file with the same contents.
        workbook->Changed = false;
        if (const auto& written = options.OnFileWritten)
            written(path);
        // Nothing is lost when no desktop application takes the file: it stays in the folder.
        TWrittenSpreadsheet& last = WrittenSpreadsheet();
        last.Path = path;
        // The launcher starts only when opening is wanted. Opened tells that xdg-open could be
        // started, not that a program showed the file.
        last.Opened = OpeningWanted()
            && QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
        // Grows by one per file, so two writes to the same path can still be told apart.
        ++last.Serial;
    }
}

// Keeps a weak pointer to the application, so the server never keeps one alive itself. The lock
// guards this pointer alone, not the application or its workbooks.
class TExcelServer final : public TAutomationServer {
public:
    TAutomationObjectPtr GetActiveObject() override
    {
        std::lock_guard guard(FLock);
        // Gives null once the last holder has let go, which callers take as no running instance.
        return FRunning.lock();
    }

    TAutomationObjectPtr CreateObject() override
    {
        auto application = std::make_shared<TApplication>();
        std::lock_guard guard(FLock);
        // The instance runs while a client holds it; the last one created answers
        // GetActiveOleObject.
        FRunning = application;
        // An application created earlier goes on working for the clients that hold it, but
        // GetActiveObject no longer finds it.
        return application;
    }

private:
    std::mutex FLock;
    std::weak_ptr<TApplication> FRunning;
};

}  // namespace

const TWrittenSpreadsheet& LastWrittenSpreadsheet()
{
    return WrittenSpreadsheet();
}

// Returns the live options for changing. Show and its helpers read them at each call, so a change
// takes effect with the next file.
TExcelApplicationOptions& ExcelApplicationOptions()
{
    static TExcelApplicationOptions options;
    return options;
}

// Hands out the same server each time, so the application created through one caller is found as
// the running one by another.
std::shared_ptr<TAutomationServer> ExcelApplicationServer()
{
    static const auto server = std::make_shared<TExcelServer>();
    return server;
}
