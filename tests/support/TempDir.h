#pragma once

#include <QTemporaryDir>

#include <string>

// A scratch folder removed with the test; also points XDG_CONFIG_HOME at itself while alive,
// so that nothing a test stores reaches the real user's configuration.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return dir_.path().toStdString(); }
    std::string File(const std::string& name) const { return Path() + "/" + name; }

private:
    QTemporaryDir dir_;
    std::string savedConfigHome_;
    bool hadConfigHome_ = false;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces a file's content, making its folder first.
void WriteFile(const std::string& path, const std::string& content);
