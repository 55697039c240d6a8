#pragma once

// A fresh copy of the sample sales database in a scratch folder, a TDatabase on it, and
// the invariant (US) format settings while the test runs.

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/text/FormatSettings.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SalesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = FormatSettings();
        SetFormatSettings(TFormatSettings::Invariant());
        path_ = temp_.File("sales.db");
        GenerateSalesDatabase(path_, Invoices());
        db_ = std::make_unique<TDatabase>(nullptr);
        db_->SetName("SalesDb");
        db_->SetDatabaseName(path_);
    }
    void TearDown() override
    {
        db_.reset();
        SetFormatSettings(savedSettings_);
    }
    virtual std::int64_t Invoices() const { return 10; }

    TempDir temp_;
    std::string path_;
    std::unique_ptr<TDatabase> db_;
    TFormatSettings savedSettings_;
};

// The values of one integer field over the whole walk, from the first record.
inline std::vector<std::int64_t> Walk(TDataSet& ds, const std::string& field)
{
    std::vector<std::int64_t> out;
    ds.First();
    while (!ds.Eof()) {
        out.push_back(ds.FieldByName(field)->AsInteger());
        ds.Next();
    }
    return out;
}

// Runs `action` and returns the message of the exception of type E it raises.
template <class E>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception was raised";
    return std::string();
}
