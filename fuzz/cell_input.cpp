// The spreadsheet server's cell input: texts, numbers (NaN, infinities, the largest
// integers), long texts, digit runs and dates out of range written to cells' "Value" and
// "NumberFormat"; every value is taken or refused with EOleError, and the workbook is then
// written as an .xlsx file. With QMPRINT_FUZZ_KEEP naming a folder, each file written is
// kept there, for a reader of .xlsx files to open afterwards.

#include "FuzzSupport.h"

#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/automation/Variant.h"
#include "platform/text/FormatSettings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <string>

namespace {

QTemporaryDir* Folder = nullptr;
int Kept = 0;

std::string DateText(FuzzedDataProvider& in)
{
    const auto part = [&] { return std::to_string(in.ConsumeIntegralInRange<int>(-99999, 99999)); };
    std::string text = part() + "/" + part() + "/" + part();
    if (in.ConsumeBool())
        text += " " + part() + ":" + part();
    return text;
}

TVariant NextValue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return TVariant(in.ConsumeRandomLengthString(200));
    case 1: {
        // A text near or past the 32767 characters a cell holds.
        std::string unit = in.ConsumeRandomLengthString(8);
        if (unit.empty())
            unit = "x";
        std::string text;
        const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(32000, 40000);
        while (text.size() < length)
            text += unit;
        return TVariant(text);
    }
    case 2: {
        const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::denorm_min(), -0.0, 1e300, 9007199254740993.0};
        return TVariant(in.ConsumeBool() ? in.PickValueInArray(specials) : in.ConsumeFloatingPoint<double>());
    }
    case 3: return TVariant(in.ConsumeIntegral<std::int64_t>());
    case 4: return TVariant(in.ConsumeBool());
    case 5: return TVariant();
    case 6: return TVariant(DateText(in));
    case 7: {
        // Numbers written out: long digit runs, with decimals and an exponent; as often as
        // not near the length of a reader's buffer.
        const std::size_t length = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(120, 136)
                                                    : in.ConsumeIntegralInRange<std::size_t>(1, 400);
        std::string text(length, '9');
        if (in.ConsumeBool())
            text.insert(in.ConsumeIntegralInRange<std::size_t>(0, text.size()), ".");
        if (in.ConsumeBool())
            text += "e" + std::to_string(in.ConsumeIntegralInRange<int>(-999, 999));
        return TVariant(in.ConsumeBool() ? "-" + text : text);
    }
    case 8: return TVariant(std::string(1, '\'') + in.ConsumeRandomLengthString(50));
    default: return TVariant(in.ConsumeIntegral<int>());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    SetFormatSettings(TFormatSettings::Invariant());
    Folder = new QTemporaryDir;
    TExcelApplicationOptions& options = ExcelApplicationOptions();
    options.Folder = Folder->path().toStdString();
    options.OpenFiles = false;
    options.OnFileWritten = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        fuzz::Check(file.open(QIODevice::ReadOnly) && file.read(2) == "PK", "the written workbook is not a zip file");
        file.close();
        const QByteArray keep = qgetenv("QMPRINT_FUZZ_KEEP");
        if (!keep.isEmpty())
            QFile::copy(file.fileName(), QDir(QString::fromUtf8(keep)).filePath(QString("sheet-%1.xlsx").arg(++Kept)));
        QFile::remove(file.fileName());
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    TVariant excel = CreateOleObject("Excel.Application");
    excel.Get("Workbooks").Call("Add");
    TVariant sheet = excel.Get("Worksheets", 1);
    for (int n = 0; n < 64 && in.remaining_bytes() > 0; ++n) {
        const int row = in.ConsumeIntegralInRange<int>(1, 40);
        const int column = in.ConsumeIntegralInRange<int>(1, 12);
        TVariant cell = sheet.Get("Cells", row, column);
        try {
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
                cell.Set("NumberFormat", in.ConsumeRandomLengthString(30));
            else
                cell.Set("Value", NextValue(in));
        } catch (const EOleError&) {
        }
    }
    try {
        excel.Set("Visible", true);
    } catch (const EOleError&) {
    }
    return 0;
}
