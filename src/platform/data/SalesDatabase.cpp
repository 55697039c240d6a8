/*
 * Builds the sample SQLite file from an SQL script held as a Qt resource, then adds generated
 * invoices up to the wanted number. The script runs first, since the inserts need its Invoices
 * table, and the generated rows go through one prepared insert inside one transaction. Failures
 * checked here surface as EDatabaseError.
 */
#include "platform/data/SalesDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/TDatabase.h"
#include "platform/text/DateTime.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

std::string SalesDatabaseSql()
{
    QFile file(QStringLiteral(":/qmprint/data/sales.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError("The sample database's SQL is missing from the library");
    return file.readAll().toStdString();
}

void GenerateSalesDatabase(const std::string& path, std::int64_t invoices)
{
    // This has to come before Open, so that the script only ever runs on a new file.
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
    db.StartTransaction();
    QSqlQuery insert(db.Connection());
    insert.prepare(QStringLiteral(
        "INSERT INTO Invoices (InvoiceId, CustomerId, InvoiceDate, Amount, Quantity, Notes) VALUES (?, ?, ?, ?, ?, ?)"));
    // A fixed linear congruential sequence: the same rows on every run and machine.
    std::uint64_t seed = 20240101;
    auto next = [&seed](std::uint64_t range) {
        // Each call moves the one shared seed on, so adding, dropping or reordering calls changes
        // the rows that follow. The upper 31 bits are used because the low bits of such a sequence
        // repeat after short periods.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % range;
    };
    const TDateTime firstDay = EncodeDate(2020, 1, 1);
    for (std::int64_t id = sampleRows + 1; id <= invoices; ++id) {
        insert.bindValue(0, QVariant::fromValue<qlonglong>(id));
        insert.bindValue(1, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(1 + next(6))));
        // next(1827) gives 0 to 1826, so the dates run from 2020-01-01 to 2024-12-31, two leap
        // years included.
        insert.bindValue(2, QString::fromStdString(detail::IsoText(firstDay + static_cast<double>(next(1827)), ftDate)));
        // Whole hundredths, from 0.00 to 49999.99.
        insert.bindValue(3, static_cast<double>(next(5000000)) / 100.0);
        insert.bindValue(4, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(1 + next(200))));
        if (id % 7 == 0)
            insert.bindValue(5, QVariant());
        else
            insert.bindValue(5, QStringLiteral("Order %1").arg(id));
        if (!insert.exec()) {
            const std::string reason = detail::SqlErrorText(insert.lastError());
            db.Rollback();
            throw EDatabaseError("GenerateSalesDatabase: writing invoice " + std::to_string(id) + " failed: " + reason);
        }
    }
    db.Commit();
}
