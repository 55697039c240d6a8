#pragma once

// The registry of the current user: keys named by backslash paths
// ("SOFTWARE\Quorvane\Printers"), each holding named string and 32-bit integer values. It lives in one INI file
// under the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config); a host may name
// another INI file of the same layout instead. Key and value names ignore letter case.
//
// Reading needs no lock: the file is only ever replaced whole (written beside it and renamed
// over it), so a reader sees the old contents or the new ones, never half of a write.
// A key opened for writing holds the file's lock until CloseKey, which reads nothing stale:
// the file is read again under the lock, the changes are applied, and the result replaces
// the file in one step. Two programs saving at once therefore leave one complete set of
// values each written in one go; values of other keys are kept. The lock dies with its
// holder: a program killed while saving never blocks the next save.
//
// A file that cannot be read, or whose text is damaged, raises EReadError naming the file,
// line and column; nothing is written over it (a damaged one can be set aside first).

#include "platform/core/Export.h"

#include <cstdint>
#include <memory>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TRegistry {
public:
    // The current user's registry file (CurrentUserFileName).
    TRegistry();
    // The INI file `fileName`; raises EInvalidOperation when it is empty.
    explicit TRegistry(std::string fileName);
    // Closes an open key. Changes that CloseKey did not write are dropped: a key left open
    // by an exception never reaches the file half-updated.
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    TRegistry(TRegistry&&) noexcept;
    TRegistry& operator=(TRegistry&&) noexcept;

    // $XDG_CONFIG_HOME/qmprint/registry.ini, with ~/.config when the variable is unset,
    // empty or not an absolute path.
    static std::string CurrentUserFileName();
    const std::string& FileName() const;

    // Moves a store file whose text is damaged aside, to FileName() + ".damaged" (or
    // ".damaged-2" ...), so that a new list can be saved while the old bytes are kept for
    // whoever wants to mend them. Returns the name the file now has; empty when the file is
    // missing or reads well. A file that cannot be read at all stays where it is (its read
    // error is raised by the next OpenKey); EWriteError when it cannot be moved.
    std::string SetDamagedFileAside();

    bool KeyExists(const std::string& key) const;
    // Opens `key` to read and write, taking the file's lock (waiting up to a few seconds for
    // another writer; EWriteError when it does not let go). A missing key is created when
    // `canCreate`, else false is returned. Closes the key open before.
    bool OpenKey(const std::string& key, bool canCreate);
    // Opens `key` to read only, without the lock; false when it does not exist.
    bool OpenKeyReadOnly(const std::string& key);
    // Writes the changes to an open writable key (EWriteError when the file cannot be
    // replaced; the file then keeps its former contents) and releases the lock.
    void CloseKey();
    bool HasCurrentKey() const;
    const std::string& CurrentPath() const;

    bool ValueExists(const std::string& name) const;
    // A missing value reads as empty; an integer value as its decimal text.
    std::string ReadString(const std::string& name) const;
    // A value that is missing or is not a 32-bit integer raises EReadError.
    std::int32_t ReadInteger(const std::string& name) const;
    // Raise EInvalidOperation without an open key, or on a read-only key.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

QMPRINT_PUBLIC_END
