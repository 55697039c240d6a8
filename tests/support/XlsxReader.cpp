/*
 * Runs a Python script that prints a workbook as tab-separated lines and turns those lines back
 * into sheets. An S line starts a sheet, and the W (width) and C (cell) lines after it belong to
 * that sheet, so their order matters. The script and ReadXlsx share this line format and its
 * escapes, so a change to one needs the same change in the other.
 */
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

// Backslashes are escaped first, or those added for tabs and line feeds would be doubled. A whole
// float is printed as an integer, so 3.0 comes back as "3".
const char* const Script = R"(
import sys, datetime, openpyxl
def clean(text):
    return str(text).replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('S\t' + clean(sheet.title))
    for letter, dim in sheet.column_dimensions.items():
        if dim.customWidth:
            print('W\t%s\t%r' % (letter, dim.width))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            value = cell.value
            if isinstance(value, datetime.datetime):
                value = value.isoformat()
            elif value is None:
                value = ''
            elif isinstance(value, float) and value.is_integer():
                value = int(value)
            print('C\t%d\t%d\t%s\t%s\t%s\t%s' % (cell.row, cell.column, cell.data_type, clean(value),
                  clean(cell.number_format), cell.alignment.horizontal or 'general'))
)";

}  // namespace

TXlsxCell TXlsxSheet::At(int row, int column) const
{
    // A lookup with find adds no entry for a missing cell, which the const method could not do.
    auto it = Cells.find({row, column});
    return it == Cells.end() ? TXlsxCell{} : it->second;
}

std::vector<TXlsxSheet> ReadXlsx(const std::string& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(Script), QString::fromStdString(path)});
    // ADD_FAILURE marks the test failed but does not end it, so callers go on with an empty vector
    // and must check its size before indexing.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "cannot read " << path << ": " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<TXlsxSheet> sheets;
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Goes once from left to right, so that an escaped backslash before a t gives a backslash and
    // a t, not a tab.
    auto unescape = [](const QString& text) {
        std::string result;
        const std::string raw = text.toStdString();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const char next = raw[++i];
                result += next == 't' ? '\t' : next == 'n' ? '\n' : next;
            } else {
                result += raw[i];
            }
        }
        return result;
    };
    for (const QString& line : lines) {
        // Empty fields are kept here, so a styled cell without a value still has its seven fields.
        const QStringList fields = line.split(u'\t');
        if (fields[0] == u"S") {
            sheets.push_back({unescape(fields.value(1)), {}, {}});
        } else if (fields[0] == u"W" && !sheets.empty()) {
            sheets.back().Widths[fields.value(1).toStdString()] = fields.value(2).toDouble();
        } else if (fields[0] == u"C" && !sheets.empty() && fields.size() == 7) {
            sheets.back().Cells[{fields[1].toInt(), fields[2].toInt()}] = TXlsxCell{
                fields[3].toStdString(), unescape(fields[4]), unescape(fields[5]), fields[6].toStdString()};
        }
    }
    return sheets;
}
