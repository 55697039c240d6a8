#pragma once

// A file system of a few kilobytes of its own (a tmpfs mounted in a scratch folder), for
// the faults of a full disk. Mounting needs root: where the system refuses it, Mounted() is
// false and Problem() says why, for the test to skip with.

#include "support/TempDir.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

class SmallDisk {
public:
    explicit SmallDisk(std::size_t kilobytes)
    {
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            problem_ = std::string("cannot mount a small tmpfs (") + std::strerror(errno) + ")";
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Problem() const { return problem_; }
    std::string Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string problem_;
};
