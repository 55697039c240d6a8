#pragma once

// The sample sales database (countries, cities, customers, invoices) that the tests and
// the benchmarks use. Its SQL is examples/sales.sql, built into the testing library.

#include <cstdint>
#include <string>

// The SQL of the sample database.
std::string SalesDatabaseSql();

// Writes the sample as a new SQLite file at `path`, with `invoices` rows in Invoices (the
// ten of the sample, then generated ones; fewer than ten keeps the ten). The generated
// rows are the same on every run. Raises EDatabaseError when `path` exists already or
// cannot be written.
void GenerateSalesDatabase(const std::string& path, std::int64_t invoices = 10);
