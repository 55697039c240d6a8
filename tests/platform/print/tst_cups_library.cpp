// libcups opened when a queue needs it: the functions come all or none, a missing library
// or function is told rather than called, and the look for a server made before loading it
// says "none" only where libcups would find none.
#include "platform/print/CupsLibrary_p.h"
#include "platform/print/CupsServerProbe_p.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace qmprint::detail;

namespace {

// Follows the QMPRINT_CUPS_FUNCTIONS list, so a function added to that list is checked here with
// no edit. One null pointer turns the result false for good.
bool AllFound(const TCupsLibrary& cups)
{
    bool all = true;
#define QMPRINT_CUPS_FOUND(name) all = all && cups.name != nullptr;
    QMPRINT_CUPS_FUNCTIONS(QMPRINT_CUPS_FOUND)
#undef QMPRINT_CUPS_FOUND
    return all;
}

// Not the opposite of AllFound: a table with only some pointers set fails both, which is how a
// half-filled table shows up.
bool NoneFound(const TCupsLibrary& cups)
{
    bool none = true;
#define QMPRINT_CUPS_NONE(name) none = none && cups.name == nullptr;
    QMPRINT_CUPS_FUNCTIONS(QMPRINT_CUPS_NONE)
#undef QMPRINT_CUPS_NONE
    return none;
}

}  // namespace

TEST(CupsLibrary, TheProcessesLibcupsHasEveryFunction)
{
    // The preset text shows that a successful load leaves the caller's string alone; an empty
    // string could not tell that from one that was cleared.
    std::string error = "untouched";
    const TCupsLibrary* cups = Cups(&error);
    ASSERT_NE(cups, nullptr) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(AllFound(*cups));
    EXPECT_EQ(Cups(), cups);  // loaded once
    // Calls through the table, so the pointer is shown to work and not merely to be non-null.
    EXPECT_GT(cups->ippPort(), 0);
}

TEST(CupsLibrary, AMissingLibraryOrFunctionLeavesNoneAndSaysWhy)
{
    struct TCase {
        const char* File;
        const char* Reason;  // a part of the dynamic linker's text
    };
    // The two rows fail at different stages: the first file cannot be opened at all, while the
    // second opens and then lacks the function looked up.
    const TCase cases[] = {
        {"libqmprint-absent-cups.so.2", "libqmprint-absent-cups.so.2"},
        {"libz.so.1", "cupsAddOption"},  // a library without the functions: the first one asked for
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TCupsLibrary functions;
        std::string error;
        EXPECT_FALSE(LoadCupsLibrary(c.File, functions, error));
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // Checked after the failure, so no pointer may remain that a caller could take for a
        // usable function.
        EXPECT_TRUE(NoneFound(functions));
    }
}

namespace {

// A listener on an unused port of a loopback address, or none where the family is missing.
class TListener {
public:
    explicit TListener(int family)
    {
        FFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (FFd < 0)
            return;
        // Zeroed, so the port stays 0 and bind lets the system pick a free one.
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
            const int only = 1;
            ::setsockopt(FFd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        }
        // The order matters: bind fixes the port, listen opens it to connections, and getsockname
        // then reads the chosen port back into the same address. If one step fails, the rest are
        // skipped and the descriptor is given up, so Listening() is false and the port stays 0.
        if (::bind(FFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(FFd, 4) != 0
            || ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(FFd);
            FFd = -1;
            return;
        }
        // The port is held in network byte order, and at a different place in the structure for
        // each family.
        FPort = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                        : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    }
    ~TListener() { Close(); }
    // A copy would share the descriptor, and both objects would close it.
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

    bool Listening() const { return FFd >= 0; }
    int Port() const { return FPort; }
    // May be called more than once, since the descriptor is reset to -1. The port number is kept,
    // so a test can still ask for it after closing.
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
    int FPort = 0;
};

}  // namespace

TEST(CupsServerProbe, FindsNoServerOnlyWhereNothingPointsToOne)
{
    TempDir dir;
    WriteFile(dir.File("etc/client.conf"), "ServerName print.example\n");
    // A plain empty file, not a socket: its presence at the listed path is all this case offers
    // the probe.
    WriteFile(dir.File("run/cups.sock"), "");
    TListener closed(AF_INET);
    ASSERT_TRUE(closed.Listening());
    const int unused = closed.Port();
    closed.Close();  // nothing takes a connection there now
    TListener v4(AF_INET);
    TListener v6(AF_INET6);
    ASSERT_TRUE(v4.Listening());

    // The baseline that points to no server: paths that were not created and a port just closed.
    // Each later case changes one place in a fresh copy, so a true answer can only come from that
    // place.
    const auto nothing = [&] {
        TCupsServerPlaces places;
        places.ConfigFiles = {dir.File("none/client.conf"), dir.File("home/.cups/client.conf")};
        places.Sockets = {dir.File("none/cups.sock")};
        places.Port = unused;
        return places;
    };
    EXPECT_FALSE(CupsServerMayAnswer(nothing()));

    TCupsServerPlaces named = nothing();
    named.Named = true;
    EXPECT_TRUE(CupsServerMayAnswer(named));
    TCupsServerPlaces configured = nothing();
    configured.ConfigFiles.push_back(dir.File("etc/client.conf"));
    EXPECT_TRUE(CupsServerMayAnswer(configured));
    TCupsServerPlaces local = nothing();
    local.Sockets.push_back(dir.File("run/cups.sock"));
    EXPECT_TRUE(CupsServerMayAnswer(local));
    TCupsServerPlaces listening = nothing();
    listening.Port = v4.Port();
    // Nothing here accepts connections; the system completes them from the listen backlog.
    EXPECT_TRUE(CupsServerMayAnswer(listening));
    if (v6.Listening()) {
        TCupsServerPlaces listeningOn6 = nothing();
        listeningOn6.Port = v6.Port();
        EXPECT_TRUE(CupsServerMayAnswer(listeningOn6)) << "a server on ::1 alone";
    }
}

namespace {

// Sets or clears an environment variable for the scope, and puts the old value back.
class TEnvironment {
public:
    // A null value clears the variable. The name is kept as a pointer, so it must outlive the
    // object, as a string literal does.
    TEnvironment(const char* name, const char* value) : FName(name)
    {
        // Copied before the change, because setenv and unsetenv may invalidate the text getenv
        // returned. An unset variable leaves FOld without a value, which keeps it apart from one
        // set to an empty string.
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvironment()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Compares whole strings, so a path spelled differently, such as with a doubled slash, does not
// match.
bool Lists(const std::vector<std::string>& files, const std::string& file)
{
    return std::find(files.begin(), files.end(), file) != files.end();
}

}  // namespace

TEST(CupsServerProbe, TakesThePlacesFromTheEnvironmentAsLibcupsDoes)
{
    {
        // The guards last until the end of the block, so the next block starts again from the real
        // environment.
        TEnvironment server("CUPS_SERVER", nullptr), port("IPP_PORT", nullptr), root("CUPS_SERVERROOT", "/opt/cups"),
            home("HOME", "/home/operator"), config("XDG_CONFIG_HOME", nullptr);
        const TCupsServerPlaces places = CupsServerPlaces();
        EXPECT_FALSE(places.Named);
        EXPECT_TRUE(Lists(places.ConfigFiles, "/opt/cups/client.conf"));
        EXPECT_FALSE(Lists(places.ConfigFiles, "/etc/cups/client.conf"));
        EXPECT_TRUE(Lists(places.ConfigFiles, "/home/operator/.cups/client.conf"));
        EXPECT_TRUE(Lists(places.ConfigFiles, "/home/operator/.config/cups/client.conf"));
        EXPECT_TRUE(Lists(places.Sockets, "/run/cups/cups.sock"));
        EXPECT_EQ(places.Port, 631);
    }
    {
        TEnvironment server("CUPS_SERVER", nullptr), port("IPP_PORT", nullptr), root("CUPS_SERVERROOT", nullptr),
            config("XDG_CONFIG_HOME", "/tmp/operator-config");
        const TCupsServerPlaces places = CupsServerPlaces();
        EXPECT_TRUE(Lists(places.ConfigFiles, "/etc/cups/client.conf"));
        EXPECT_TRUE(Lists(places.ConfigFiles, "/tmp/operator-config/cups/client.conf"));
    }
    {
        TEnvironment home("HOME", nullptr);
        const passwd* user = ::getpwuid(::getuid());
        // getpwuid gives null when the user id has no entry, as can happen in a container.
        ASSERT_NE(user, nullptr);
        EXPECT_TRUE(Lists(CupsServerPlaces().ConfigFiles, std::string(user->pw_dir) + "/.cups/client.conf"))
            << "without HOME, the user's own folder";
    }
    for (const char* name : {"CUPS_SERVER", "IPP_PORT"}) {
        SCOPED_TRACE(name);
        // The order matters: `set` comes last, so it overrides the clearing of the same variable.
        // Guards are destroyed in reverse, so it first restores the cleared state, and the earlier
        // guard then puts back the real value. For IPP_PORT the text is not a number, yet the
        // server still counts as named.
        TEnvironment server("CUPS_SERVER", nullptr), port("IPP_PORT", nullptr), set(name, "somewhere");
        EXPECT_TRUE(CupsServerPlaces().Named);
    }
}
