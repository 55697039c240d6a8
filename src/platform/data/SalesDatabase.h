#pragma once

// The sample sales database (countries, cities, customers, invoices) that the examples,
// the demo, the tests and the benchmarks use. Its SQL is examples/sales.sql, built into
// the library.

#include "platform/core/Export.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

// The SQL of the sample database.
std::string SalesDatabaseSql();

// Writes the sample as a new SQLite file at `path`, with `invoices` rows in Invoices (the
// ten of the sample, then generated ones; fewer than ten keeps the ten). The generated
// rows are the same on every run. Raises EDatabaseError when `path` exists already or
// cannot be written.
void GenerateSalesDatabase(const std::string& path, std::int64_t invoices = 10);

QMPRINT_PUBLIC_END
