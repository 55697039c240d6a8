/*
 * Decides cheaply whether a CUPS server is worth asking. CupsServerPlaces() gathers what the
 * environment and the defaults point to, and CupsServerMayAnswer() goes through it from the
 * cheapest check to the dearest: a named server, then paths on disk, then real connections to
 * loopback. The first hit ends the search.
 */
#include "platform/print/CupsServerProbe_p.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmprint::detail {

namespace {

constexpr int ConnectTimeoutMs = 500;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool TakesConnection(const sockaddr* address, socklen_t length)
{
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;  // no such address family here
    bool taken = ::connect(fd, address, length) == 0;
    // A non-blocking connect may still be under way here. The socket turns writable when the
    // attempt ends, well or badly, so SO_ERROR has to tell which.
    if (!taken && errno == EINPROGRESS) {
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        taken = ::poll(&wait, 1, ConnectTimeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
            && error == 0;
    }
    ::close(fd);
    return taken;
}

}  // namespace

TCupsServerPlaces CupsServerPlaces()
{
    TCupsServerPlaces places;
    // Being set is enough, even to an empty value; for the variables below, empty counts as unset.
    places.Named = std::getenv("CUPS_SERVER") || std::getenv("IPP_PORT");
    const std::string root = Environment("CUPS_SERVERROOT");
    places.ConfigFiles.push_back((root.empty() ? std::string("/etc/cups") : root) + "/client.conf");
    // Without HOME, libcups takes the user's home folder from the password database.
    std::string home = Environment("HOME");
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!home.empty())
        places.ConfigFiles.push_back(home + "/.cups/client.conf");
    // With XDG_CONFIG_HOME=/x, /x/cups/client.conf takes the place of the one under ~/.config; the
    // one under ~/.cups stays listed either way.
    if (!config.empty())
        places.ConfigFiles.push_back(config + "/cups/client.conf");
    else if (!home.empty())
        places.ConfigFiles.push_back(home + "/.config/cups/client.conf");
    places.Sockets = {"/run/cups/cups.sock", "/var/run/cups/cups.sock"};
    return places;
}

bool CupsServerMayAnswer(const TCupsServerPlaces& places)
{
    if (places.Named)
        return true;
    // The files are not read: one that names no server still gives true.
    for (const std::string& file : places.ConfigFiles)
        if (Exists(file))
            return true;
    for (const std::string& socket : places.Sockets)
        if (Exists(socket))
            return true;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(places.Port));
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = v4.sin_port;
    v6.sin6_addr = in6addr_loopback;
    // IPv6 is tried only after IPv4 fails, so the two waits can add up to about a second.
    return TakesConnection(reinterpret_cast<const sockaddr*>(&v4), sizeof v4)
        || TakesConnection(reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
}

}  // namespace qmprint::detail
