#pragma once

// A PostgreSQL server for the life of the object: a private one, started in a scratch
// folder on a Unix socket only (no TCP port), unless QMPRINT_PGSQL_HOST names one to use
// (with QMPRINT_PGSQL_PORT, QMPRINT_PGSQL_USER and QMPRINT_PGSQL_DATABASE). Where neither
// is possible, Problem() says why, for the test to skip with.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A PostgreSQL server for the life of the object.
class PrivateServer {
public:
    PrivateServer()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            FProblem = "the Qt driver QPSQL is not installed";
            return;
        }
        if (!Env("QMPRINT_PGSQL_HOST").empty()) {
            Host = Env("QMPRINT_PGSQL_HOST");
            Port = std::atoi(Env("QMPRINT_PGSQL_PORT").c_str());
            User = Env("QMPRINT_PGSQL_USER");
            Database = Env("QMPRINT_PGSQL_DATABASE").empty() ? "postgres" : Env("QMPRINT_PGSQL_DATABASE");
            return;
        }
        QString bin;
        for (const QString& dir : QDir(QStringLiteral("/usr/lib/postgresql"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
            if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(dir))) {
                bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(dir);
                break;
            }
        if (bin.isEmpty()) {
            FProblem = "no PostgreSQL server is installed (/usr/lib/postgresql/*/bin)";
            return;
        }
        if (!FDir.isValid()) {
            FProblem = "no scratch folder";
            return;
        }
        // The server refuses to run as root: run it as the postgres user then.
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("postgres");
            if (!pw || chown(FDir.path().toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0) {
                FProblem = "running as root and there is no postgres user to run the server";
                return;
            }
            FRunAs = QStringLiteral("postgres");
        }
        FData = FDir.filePath(QStringLiteral("data"));
        if (!Run(
                bin + "initdb", {"-D", FData, "-A", "trust", "-U", "qmprint", "-E", "UTF8", "--locale=C", "--no-sync"}))
            return;
        if (!Run(bin + "pg_ctl",
                {"-D", FData, "-l", FDir.filePath("server.log"), "-w", "-o",
                    "-k " + FDir.path() + " -c listen_addresses= -F", "start"}))
            return;
        FBin = bin;
        Host = FDir.path().toStdString();
        Port = 5432;
        User = "qmprint";
        Database = "postgres";
    }
    ~PrivateServer()
    {
        if (!FBin.isEmpty())
            Run(FBin + "pg_ctl", {"-D", FData, "-m", "immediate", "-w", "stop"});
    }

    const std::string& Problem() const { return FProblem; }

    std::string Host;
    int Port = 0;
    std::string User;
    std::string Database;

private:
    bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        if (FRunAs.isEmpty())
            p.start(program, arguments);
        else
            p.start(QStringLiteral("runuser"), QStringList{"-u", FRunAs, "--", program} + arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            FProblem = QFileInfo(program).fileName().toStdString()
                + " failed: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed().toStdString();
            return false;
        }
        return true;
    }

    QTemporaryDir FDir{QStringLiteral("/tmp/qmprint-pg-XXXXXX")};
    QString FData;
    QString FBin;
    QString FRunAs;
    std::string FProblem;
};

}  // namespace
