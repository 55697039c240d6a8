/*
 * Wraps one named Qt SQL connection in a component: settings are gathered while it is
 * disconnected, Open turns them into a live connection, and Close takes it down after the datasets
 * attached to it. Statements, scripts, transactions and the table list reach the database through
 * Connection, which opens on demand, so a caller need not call Open first. FConnected decides what
 * is allowed: the connection settings refuse to change while it is true, and Open and Close return
 * at once when there is nothing to do.
 */
#include "platform/data/TDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/Schema_p.h"
#include "platform/data/TDBDataSet.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <atomic>

namespace {

// Qt keeps its connections in one process-wide table by name, and adding a name twice replaces the
// first connection. The atomic increment gives two threads different numbers; the first name ends
// in 1.
std::string NewConnectionName()
{
    static std::atomic<unsigned> counter{0};
    return "qmprint-database-" + std::to_string(++counter);
}

// Statements of a script, split at ";" outside quotes and comments.
std::vector<std::string> SplitStatements(std::string_view script)
{
    std::vector<std::string> out;
    std::string current;
    // Ends the current statement. Pieces of nothing but white space are dropped, so "a;;b;" gives
    // two statements, and so does a script with a comment after its last semicolon.
    auto flush = [&] {
        bool blank = std::all_of(
            current.begin(), current.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        if (!blank)
            out.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        // Quoted text is copied whole, so a semicolon or "--" inside it splits nothing. A doubled
        // quote needs no case of its own: 'it''s' is read as 'it' followed at once by 's', and
        // both are copied. Without a closing quote the rest of the script is taken.
        if (c == '\'' || c == '"') {
            std::size_t end = i + 1;
            while (end < script.size() && script[end] != c)
                ++end;
            current.append(script.substr(i, end - i + 1));
            i = end;
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            // The loop above stopped on the line end and the for loop steps over it, so it is put
            // back here to keep the words of the two lines apart.
            current += '\n';
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            std::size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last statement need not end in a semicolon.
    flush();
    return out;
}

}  // namespace

const TClassInfo& TDatabase::StaticClass()
{
    // Password has no entry here, which is what keeps it out of form files.
    static const TClassInfo info = TClassBuilder<TDatabase>("TDatabase", &TComponent::StaticClass())
                                       .String("DriverName", &TDatabase::DriverName, &TDatabase::SetDriverName,
                                           std::string("QSQLITE"))
                                       .String("DatabaseName", &TDatabase::DatabaseName, &TDatabase::SetDatabaseName)
                                       .String("HostName", &TDatabase::HostName, &TDatabase::SetHostName)
                                       .Integer("Port", &TDatabase::Port, &TDatabase::SetPort, 0)
                                       .String("UserName", &TDatabase::UserName, &TDatabase::SetUserName)
                                       .String(
                                           "ConnectOptions", &TDatabase::ConnectOptions, &TDatabase::SetConnectOptions)
                                       .Bool("CreateIfMissing", &TDatabase::CreateIfMissing,
                                           &TDatabase::SetCreateIfMissing, false)
                                       .Bool("Connected", &TDatabase::Connected, &TDatabase::SetConnected, false)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TDatabase::StaticClass()), true);
}

// The name is made once and kept for the component's life; Close and a failed Open remove it from
// Qt's table, so that a later Open can add it again.
TDatabase::TDatabase(TComponent* AOwner) : TComponent(AOwner), FConnectionName(NewConnectionName()) {}

TDatabase::~TDatabase()
{
    Close();
    // Walks a copy, because a dataset that detaches itself during the loop would change FDataSets
    // under the iterator. Afterwards no attached dataset is left pointing at the destroyed
    // database.
    for (TDBDataSet* d : std::vector<TDBDataSet*>(FDataSets))
        d->SetDatabase(nullptr);
}

// Names the component in messages, for instance "Database1 (QSQLITE 'orders.db')". The host stands
// in when no database name is set.
std::string TDatabase::DisplayName() const
{
    std::string shown = FDatabaseName.empty() ? FHostName : FDatabaseName;
    return (Name().empty() ? std::string("TDatabase") : Name()) + " (" + FDriverName + " '" + shown + "')";
}

// Settings are read only in Open, so a change made later would not reach the live connection. The
// setters call this before they assign, which leaves the old value in place when it raises.
void TDatabase::CheckDisconnected(const char* property) const
{
    if (FConnected)
        throw EDatabaseError(DisplayName() + ": cannot change " + property + " while connected");
}

void TDatabase::SetDriverName(const std::string& value)
{
    CheckDisconnected("DriverName");
    FDriverName = value;
}

void TDatabase::SetDatabaseName(const std::string& value)
{
    CheckDisconnected("DatabaseName");
    FDatabaseName = value;
}

void TDatabase::SetHostName(const std::string& value)
{
    CheckDisconnected("HostName");
    FHostName = value;
}

void TDatabase::SetPort(int value)
{
    CheckDisconnected("Port");
    FPort = value;
}

void TDatabase::SetUserName(const std::string& value)
{
    CheckDisconnected("UserName");
    FUserName = value;
}

void TDatabase::SetPassword(const std::string& value)
{
    CheckDisconnected("Password");
    FPassword = value;
}

void TDatabase::SetConnectOptions(const std::string& value)
{
    CheckDisconnected("ConnectOptions");
    FConnectOptions = value;
}

void TDatabase::SetCreateIfMissing(bool value)
{
    CheckDisconnected("CreateIfMissing");
    FCreateIfMissing = value;
}

void TDatabase::SetConnected(bool value)
{
    // While a form file is being read, the other settings may not be in yet, and connecting now
    // would make their setters raise. The wish is kept for Loaded.
    if (IsLoading()) {
        FStreamedConnected = value;
        return;
    }
    if (value)
        Open();
    else
        Close();
}

void TDatabase::Loaded()
{
    TComponent::Loaded();
    if (FStreamedConnected) {
        // Cleared before Open, so that a failed connection is not tried again by a later Loaded.
        FStreamedConnected = false;
        Open();
    }
}

std::vector<std::string> TDatabase::DriverNames()
{
    std::vector<std::string> out;
    for (const QString& d : QSqlDatabase::drivers())
        out.push_back(d.toStdString());
    return out;
}

// Checks what it can before touching Qt (driver, then file), then adds the connection, opens it
// and, for SQLite, reads from it. FConnected is set last, so a failure at any step leaves the
// component disconnected and ready for another try.
void TDatabase::Open()
{
    if (FConnected)
        return;
    const QString driver = QString::fromStdString(FDriverName);
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        std::string installed;
        for (const std::string& d : DriverNames())
            installed += (installed.empty() ? "" : ", ") + d;
        throw EDatabaseError(DisplayName() + ": the database driver '" + FDriverName
            + "' is not installed (installed: " + (installed.empty() ? std::string("none") : installed) + ")");
    }
    const bool sqlite = driver.startsWith(QLatin1String("QSQLITE"));
    if (sqlite) {
        if (FDatabaseName.empty())
            throw EDatabaseError(DisplayName() + ": no database file is set (DatabaseName)");
        // SQLite creates a missing file on open; a mistyped path would then read as an
        // empty database.
        const QFileInfo file(QString::fromStdString(FDatabaseName));
        // An in-memory database has no file to look for.
        if (FDatabaseName != ":memory:") {
            if (file.isDir())
                throw EDatabaseError(DisplayName() + ": '" + FDatabaseName + "' is a folder, not a database file");
            if (!file.exists() && !FCreateIfMissing)
                throw EDatabaseError(DisplayName() + ": the database file '" + FDatabaseName + "' does not exist");
        }
    }

    // Carries the error text out of the block below. The QSqlDatabase handle and the probe query
    // must be gone before removeDatabase, which otherwise finds the connection still in use.
    std::string failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, QString::fromStdString(FConnectionName));
        db.setDatabaseName(QString::fromStdString(FDatabaseName));
        db.setHostName(QString::fromStdString(FHostName));
        // Port 0 is not passed on, which leaves the driver its default.
        if (FPort > 0)
            db.setPort(FPort);
        db.setUserName(QString::fromStdString(FUserName));
        db.setPassword(QString::fromStdString(FPassword));
        db.setConnectOptions(QString::fromStdString(FConnectOptions));
        if (!db.open()) {
            failure = "cannot connect: " + qmprint::detail::SqlErrorText(db.lastError());
        } else if (sqlite) {
            // Opening a file that is not a database succeeds; the first read says so.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failure = "cannot read the database: " + qmprint::detail::SqlErrorText(probe.lastError());
        }
        if (!failure.empty())
            db.close();
    }
    if (!failure.empty()) {
        QSqlDatabase::removeDatabase(QString::fromStdString(FConnectionName));
        throw EDatabaseError(DisplayName() + ": " + failure);
    }
    FConnected = true;
}

// The order matters: datasets first, since their cursors read through the connection, then the
// connection, then its name. The list is copied in case closing a dataset changes it, and the
// inner block lets go of the handle before removeDatabase.
void TDatabase::Close()
{
    if (!FConnected)
        return;
    for (TDBDataSet* d : std::vector<TDBDataSet*>(FDataSets))
        d->Close();
    {
        // The false argument stops Qt from opening the connection just to hand it over.
        QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(FConnectionName), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromStdString(FConnectionName));
    FConnected = false;
}

// The returned handle shares the connection with the component. A caller should let go of it
// before Close, which removes the connection it refers to.
QSqlDatabase TDatabase::Connection()
{
    Open();
    return QSqlDatabase::database(QString::fromStdString(FConnectionName), false);
}

std::int64_t TDatabase::ExecSQL(std::string_view sql, const std::vector<QVariant>& params)
{
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    const QString text = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()));
    // Servers prepare only queries and data changes, not CREATE or DROP: a statement
    // without values runs as it is.
    if (params.empty()) {
        if (!q.exec(text))
            qmprint::detail::FailQuery(DisplayName(), "the statement failed", q);
        // Qt gives -1 when the driver cannot tell the number or the statement is a SELECT.
        return q.numRowsAffected();
    }
    if (!q.prepare(text))
        qmprint::detail::FailQuery(DisplayName(), "the statement was refused", q);
    // Values are bound by position: the first goes to the first "?", so their order must follow
    // the text.
    for (const QVariant& p : params)
        q.addBindValue(qmprint::detail::BindableValue(p));
    if (!q.exec())
        qmprint::detail::FailQuery(DisplayName(), "the statement failed", q);
    return q.numRowsAffected();
}

// Opens no transaction of its own. An error ends the loop, and the statements already run are not
// undone here; a caller that wants all or nothing puts StartTransaction and Commit around the
// call.
void TDatabase::ExecuteScript(std::string_view script)
{
    for (const std::string& statement : SplitStatements(script))
        ExecSQL(statement);
}

// Commit and Rollback look up the same named connection, so ExecSQL calls made in between belong
// to the transaction. A driver without transactions makes this raise.
void TDatabase::StartTransaction()
{
    QSqlDatabase db = Connection();
    if (!db.transaction())
        throw EDatabaseError(
            DisplayName() + ": cannot start a transaction: " + qmprint::detail::SqlErrorText(db.lastError()));
}

void TDatabase::Commit()
{
    QSqlDatabase db = Connection();
    if (!db.commit())
        throw EDatabaseError(DisplayName() + ": cannot commit: " + qmprint::detail::SqlErrorText(db.lastError()));
}

void TDatabase::Rollback()
{
    QSqlDatabase db = Connection();
    if (!db.rollback())
        throw EDatabaseError(DisplayName() + ": cannot roll back: " + qmprint::detail::SqlErrorText(db.lastError()));
}

std::vector<std::string> TDatabase::TableNames()
{
    QSqlDatabase db = Connection();
    std::vector<std::string> out;
    for (const QString& t : db.tables(QSql::Tables) + db.tables(QSql::Views))
        out.push_back(t.toStdString());
    return out;
}

// The list holds plain pointers and owns nothing. A dataset is entered once however often it
// attaches, and Detach of one that is not listed does nothing.
void TDatabase::Attach(TDBDataSet* dataset)
{
    if (std::find(FDataSets.begin(), FDataSets.end(), dataset) == FDataSets.end())
        FDataSets.push_back(dataset);
}

void TDatabase::Detach(TDBDataSet* dataset)
{
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataset), FDataSets.end());
}
