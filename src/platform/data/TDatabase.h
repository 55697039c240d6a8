#pragma once

// A connection to a database through a Qt SQL driver: SQLite ("QSQLITE", the default)
// with DatabaseName the file, PostgreSQL ("QPSQL") and the other drivers Qt has with the
// host, port, user and database name they need. Each component has its own connection.
//
// The password is never stored in form files and never appears in a message; hosts set
// it from their own store before connecting.
//
// A SQLite file that does not exist is an error unless CreateIfMissing is set: a wrong
// path must not quietly give an empty database.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <QSqlDatabase>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TDBDataSet;

class TDatabase : public TComponent {
    QM_COMPONENT(TDatabase)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TDatabase(TComponent* AOwner);
    ~TDatabase() override;

    // The connection settings can change only while disconnected (EDatabaseError).
    // Default "QSQLITE".
    const std::string& DriverName() const { return FDriverName; }
    void SetDriverName(const std::string& value);
    // The file of a SQLite database (or ":memory:"), the database of a server.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& value);
    const std::string& HostName() const { return FHostName; }
    void SetHostName(const std::string& value);
    // 0: the driver's default.
    int Port() const { return FPort; }
    void SetPort(int value);
    const std::string& UserName() const { return FUserName; }
    void SetUserName(const std::string& value);
    void SetPassword(const std::string& value);
    // Driver options as Qt's setConnectOptions takes them ("QSQLITE_BUSY_TIMEOUT=100").
    const std::string& ConnectOptions() const { return FConnectOptions; }
    void SetConnectOptions(const std::string& value);
    // SQLite: create the file when it does not exist. Default False.
    bool CreateIfMissing() const { return FCreateIfMissing; }
    void SetCreateIfMissing(bool value);

    // Whether the connection is open; setting it opens (as Open) or closes it.
    bool Connected() const { return FConnected; }
    void SetConnected(bool value);
    // Raises EDatabaseError saying which database and why: driver not installed, file
    // missing or not a database, server refused.
    void Open();
    // Closes the datasets that use the connection first.
    void Close();

    // Unique in the process; the name of the Qt connection.
    const std::string& ConnectionName() const { return FConnectionName; }
    // The Qt connection; connects first when needed.
    QSqlDatabase Connection();

    // Runs one statement with `params` bound to its "?" placeholders; returns the rows
    // it changed.
    std::int64_t ExecSQL(std::string_view sql, const std::vector<QVariant>& params = {});
    // Runs statements separated by ";" (outside quotes and comments) one by one.
    void ExecuteScript(std::string_view script);
    // Starts a transaction on the connection.
    void StartTransaction();
    // Keeps the changes made since StartTransaction.
    void Commit();
    // Undoes the changes made since StartTransaction.
    void Rollback();
    // Tables and views.
    std::vector<std::string> TableNames();

    // The Qt SQL drivers installed ("QSQLITE", "QPSQL"...).
    static std::vector<std::string> DriverNames();

    void Loaded() override;

private:
    friend class TDBDataSet;
    void CheckDisconnected(const char* property) const;
    std::string DisplayName() const;
    void Attach(TDBDataSet* dataset);
    void Detach(TDBDataSet* dataset);

    std::string FDriverName = "QSQLITE";
    std::string FDatabaseName;
    std::string FHostName;
    int FPort = 0;
    std::string FUserName;
    std::string FPassword;
    std::string FConnectOptions;
    bool FCreateIfMissing = false;
    bool FConnected = false;
    bool FStreamedConnected = false;
    std::string FConnectionName;
    std::vector<TDBDataSet*> FDataSets;
};

QMPRINT_PUBLIC_END
