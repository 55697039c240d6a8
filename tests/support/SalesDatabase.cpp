#include "support/SalesDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDatabase.h"

#include <QFile>
#include <QFileInfo>

std::string SalesDatabaseSql()
{
    // A static library's resources are not registered until someone asks.
    Q_INIT_RESOURCE(sales);
    QFile file(QStringLiteral(":/qmprint/data/sales.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError("The sample database's SQL is missing from the testing library");
    return file.readAll().toStdString();
}

void GenerateSalesDatabase(const std::string& path, std::int64_t invoices)
{
    if (QFileInfo::exists(QString::fromStdString(path)))
        throw EDatabaseError("GenerateSalesDatabase: '" + path + "' exists already");
    TDatabase db(nullptr);
    db.SetDatabaseName(path);
    db.SetCreateIfMissing(true);
    db.Open();
    db.ExecSQL("PRAGMA journal_mode = OFF");
    db.ExecSQL("PRAGMA synchronous = OFF");
    db.ExecuteScript(SalesDatabaseSql());

    const std::int64_t sampleRows = 10;
    if (invoices <= sampleRows)
        return;
    // One statement makes all rows inside SQLite, a second for a million instead of a
    // quarter of a minute through one INSERT per row. The values are fixed functions of
    // the invoice number (multiplicative hashes), so every run gives the same rows.
    db.ExecSQL("INSERT INTO Invoices (InvoiceId, CustomerId, InvoiceDate, Amount, Quantity, Notes) "
               "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "SELECT i, 1 + (i * 2654435761) % 6, date('2020-01-01', '+' || ((i * 40503) % 1827) || ' days'), "
               "((i * 48271) % 5000000) / 100.0, 1 + (i * 16807) % 200, "
               "CASE WHEN i % 7 = 0 THEN NULL ELSE 'Order ' || i END FROM n",
        {QVariant::fromValue<qlonglong>(sampleRows + 1), QVariant::fromValue<qlonglong>(invoices)});
}
