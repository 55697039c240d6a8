#pragma once

// The byte format of the "Columns" and "Groups" values of a columnar report's form:
//
//   value   := tag record*          tag is the string item "001"
//   string  := N byte, N bytes      the text, cut to 40 characters when written
//   column  := Align byte, Title string, Width byte, Sum bool, FieldName string,
//              NumberFormat string, ShowOnGrid bool
//   group   := Name string, Title string, FieldName string, Sum bool, NumberFormat string,
//              JumpPage bool, Color 4 bytes (little-endian, two's complement)
//
// A bool is 1 or 0 (any byte but 0 reads as true); records follow one another to the end
// of the value, without a count. Texts are UTF-8, so a cut text of 40 characters may take
// more than 40 bytes; a text that is not UTF-8 (a form written with an 8-bit character
// set) reads as Windows-1252.
//
// The readers take any bytes at all (they are fed the contents of form files): they append
// to the list, ignore a value whose tag is not "001", consume a length byte of any size in
// full (keeping 40 characters) so that the next items stay aligned, give a record that the
// value cuts short its missing fields empty, and never read past the end.

#include "columnar/TQmColumnarReportRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qmprint::detail {

void WriteColumnarColumns(const TQmColumnarReportColumns& columns, std::vector<std::uint8_t>& out);
void ReadColumnarColumns(std::span<const std::uint8_t> value, TQmColumnarReportColumns& columns);
void WriteColumnarGroups(const TQmColumnarReportGroups& groups, std::vector<std::uint8_t>& out);
void ReadColumnarGroups(std::span<const std::uint8_t> value, TQmColumnarReportGroups& groups);

// Characters a stored text keeps.
inline constexpr std::size_t ColumnarTextLimit = 40;

}  // namespace qmprint::detail
