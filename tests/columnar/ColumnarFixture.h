#pragma once

// A host form with a printer of 60 usable lines, a SQLite database in a scratch folder, a
// columnar report linked to both, and the pages read back as lines of text and as items.

#include "columnar/QmPrintColumnarReport.h"
#include "engine/QmPrint.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class ColumnarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = FormatSettings();
        SetFormatSettings(TFormatSettings::Invariant());
        db_ = new TDatabase(&form_);
        db_->SetName("Db");
        db_->SetDatabaseName(temp_.File("columnar.db"));
        db_->SetCreateIfMissing(true);
        printer_ = new TQmPrinter(&form_);
        printer_->SetName("Printer");
        printer_->SetLinesPerPage(60);
        printer_->SetCompanyData("Quorvane Ltd.");
        report_ = new TQmColumnarReport(&form_);
        report_->SetName("Report");
        report_->SetPrinter(printer_);
    }
    void TearDown() override { SetFormatSettings(savedSettings_); }

    // Creates table `name` with `columns` and the rows (SQL value lists), and returns a
    // closed query over it in its order of insertion.
    TQuery* MakeQuery(const std::string& name, const std::string& columns, const std::vector<std::string>& rows)
    {
        db_->ExecSQL("CREATE TABLE " + name + " (" + columns + ")");
        db_->StartTransaction();
        for (const std::string& row : rows)
            db_->ExecSQL("INSERT INTO " + name + " VALUES (" + row + ")");
        db_->Commit();
        auto* query = new TQuery(&form_);
        query->SetName(name + "Query");
        query->SetDatabase(db_);
        query->SetSQL("select * from " + name + " order by rowid");
        return query;
    }

    static TQmColumnarReportColumn Column(
        const std::string& title, const std::string& field, int width, int align = 0, bool sum = false)
    {
        TQmColumnarReportColumn c;
        c.Title = title;
        c.FieldName = field;
        c.Width = static_cast<std::uint8_t>(width);
        c.Align = static_cast<std::uint8_t>(align);
        c.Sum = sum;
        c.ShowOnGrid = true;
        return c;
    }

    // The text items of page `page` (from 0) on `line`, as column -> text.
    std::map<int, std::string> Items(std::size_t page, int line) const
    {
        std::map<int, std::string> items;
        for (const TWrite& w : printer_->Page(page).Items)
            if (w.Line == line)
                items[w.Col] += w.Text;
        return items;
    }

    // Page `page` as lines of text (index 0 is line 1), each item at its column.
    std::vector<std::string> Lines(std::size_t page) const
    {
        std::vector<std::string> lines(printer_->Page(page).LastLine);
        for (const TWrite& w : printer_->Page(page).Items) {
            if (w.Line == 0)
                continue;
            std::u32string line = DecodeUtf8(lines[w.Line - 1u]);
            const std::size_t at = w.Col > 0 ? w.Col - 1u : 0;
            const std::u32string text = DecodeUtf8(w.Text);
            if (line.size() < at + text.size())
                line.resize(at + text.size(), U' ');
            line.replace(at, text.size(), text);
            lines[w.Line - 1u] = EncodeUtf8(line);
        }
        return lines;
    }

    TempDir temp_;
    TComponent form_{nullptr};
    TDatabase* db_ = nullptr;
    TQmPrinter* printer_ = nullptr;
    TQmColumnarReport* report_ = nullptr;
    TFormatSettings savedSettings_;
};
