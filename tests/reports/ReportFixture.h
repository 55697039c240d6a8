#pragma once

// A host form with a printer of 62 usable lines and a SQLite database in a scratch folder,
// tables made from a few rows, and the page read back as lines of text and as items.

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"
#include "reports/QmPrintReports.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = FormatSettings();
        SetFormatSettings(TFormatSettings::Invariant());
        db_ = new TDatabase(&form_);
        db_->SetName("Db");
        db_->SetDatabaseName(temp_.File("report.db"));
        db_->SetCreateIfMissing(true);
        printer_ = new TQmPrinter(&form_);
        printer_->SetName("Printer");
        printer_->SetLinesPerPage(62);
        printer_->SetCompanyData("Quorvane Ltd.");
        report_ = new TQmReport(&form_);
        report_->SetName("Report");
        report_->SetPrinter(printer_);
    }
    void TearDown() override { SetFormatSettings(savedSettings_); }

    // Creates `name` with `columns` ("Code INTEGER, Name VARCHAR(20)") and the rows (SQL
    // value lists) and returns a closed TTable on it.
    TTable* MakeTable(const std::string& name, const std::string& columns, const std::vector<std::string>& rows)
    {
        db_->ExecSQL("CREATE TABLE " + name + " (" + columns + ")");
        db_->StartTransaction();
        for (const std::string& row : rows)
            db_->ExecSQL("INSERT INTO " + name + " VALUES (" + row + ")");
        db_->Commit();
        auto* table = new TTable(&form_);
        table->SetName(name);
        table->SetDatabase(db_);
        table->SetTableName(name);
        return table;
    }

    TQmReportColumn* AddColumn(TQmBaseReport* report, TField* field, int width, TQmAlign alignment, bool sum = false)
    {
        auto* column = new TQmReportColumn(&form_);
        column->SetReporte(report);
        column->SetField(field);
        column->SetAncho(static_cast<std::uint8_t>(width));
        column->SetAlignment(alignment);
        column->SetSumaColumna(sum);
        return column;
    }

    TQmReportGroup* AddGroup(TField* key, const std::string& title, bool total, bool newPage)
    {
        auto* group = new TQmReportGroup(&form_);
        group->SetReporte(report_);
        group->SetCampoClaveDeAgrupacion(key);
        group->SetTitulo(title);
        group->SetTotaliza(total);
        group->SetSaltaDeHoja(newPage);
        return group;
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

    // The progress window of the running operation, or null.
    static QWidget* ProgressWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ProgressForm") && w->isVisible())
                return w;
        return nullptr;
    }
    static void PressCancel()
    {
        QWidget* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        window->findChild<QPushButton*>(QStringLiteral("BtnCancelar"))->click();
    }

    TempDir temp_;
    TComponent form_{nullptr};
    TDatabase* db_ = nullptr;
    TQmPrinter* printer_ = nullptr;
    TQmReport* report_ = nullptr;
    TFormatSettings savedSettings_;
};
