#include "TempDir.h"

#include <cstdlib>

TempDir::TempDir()
{
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        hadConfigHome_ = true;
        savedConfigHome_ = old;
    }
    setenv("XDG_CONFIG_HOME", (Path() + "/config").c_str(), 1);
}

TempDir::~TempDir()
{
    if (hadConfigHome_)
        setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
