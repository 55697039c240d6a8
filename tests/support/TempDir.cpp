/*
 * Points XDG_CONFIG_HOME into the scratch folder and puts the old setting back on destruction; the
 * two functions below read and write whole files without newline translation.
 */
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <fstream>
#include <sstream>

TempDir::TempDir()
{
    // Remembers whether the variable was set, since unset and empty differ when it is restored.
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

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream(path, std::ios::binary) << content;
}
