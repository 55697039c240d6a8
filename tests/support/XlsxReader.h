#pragma once

// Reads an .xlsx file back the way another program would (openpyxl of the system Python),
// so that tests check the file itself rather than what our writer meant to put in it.

#include <map>
#include <string>
#include <utility>
#include <vector>

struct TXlsxCell {
    // openpyxl's data type: "n" number, "s" text, "b" Boolean, "d" date (Value in ISO form).
    std::string Type;
    std::string Value;
    std::string Format;
    // "general", "left", "center", "centerContinuous", ...
    std::string Align;
};

struct TXlsxSheet {
    std::string Name;
    // By (row, column), both from 1; only cells with a value or a style.
    std::map<std::pair<int, int>, TXlsxCell> Cells;
    // By column letter; only columns given a width.
    std::map<std::string, double> Widths;

    // The cell, or an empty one (Type "") when the file has none there.
    TXlsxCell At(int row, int column) const;
};

// The sheets of the file in order; a failure to read it is a test failure (and no sheets).
std::vector<TXlsxSheet> ReadXlsx(const std::string& path);
