/*
 * Gives access to one key at a time of a store file. Opening a key reads the whole file into
 * memory, reads and writes work on that copy, and CloseKey alone writes it back, replacing the
 * file in one step. A key opened for writing holds the writers' lock from before the read until it
 * is closed, so that two programs cannot overwrite each other's changes; read-only access takes no
 * lock. Opening another key first drops what the former one left unsaved.
 */
#include "platform/store/TRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/store/IniDocument_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// Long enough for another program's save (a few hundred values) to finish; short enough
// that a hung writer is reported instead of freezing the operator's window.
constexpr int LockWaitMilliseconds = 10000;

// Names are held as UTF-8, which fromStdString expects; the lock file goes through encodeName
// because open takes the system's own bytes.
QString QFileNameOf(const std::string& name)
{
    return QString::fromStdString(name);
}

// The writers' lock: an flock on "<file>.lock", which the kernel lets go of when its holder
// ends in any way, so a writer killed halfway never blocks the next one. The lock file
// itself stays; its content means nothing. Each holder has its own open file, so two store
// objects of one process exclude each other as two processes do.
class TStoreLock {
public:
    TStoreLock(const std::string& lockName, const std::string& fileName)
    {
        // O_CLOEXEC keeps programs started meanwhile from inheriting the descriptor, since an
        // inherited copy would hold the lock after this one is closed. O_CREAT makes the file but
        // not its folder.
        FFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (FFd < 0)
            throw EWriteError("Cannot lock the store file " + fileName + ": " + std::strerror(errno));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMilliseconds);
        // Tries without blocking, every 5 milliseconds, because a blocking flock has no time
        // limit. The steady clock keeps the wait right when the system time is changed.
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            // Saved at once, because the calls that follow, close among them, may change errno.
            const int error = errno;
            if (error == EINTR)
                continue;
            // The descriptor is closed by hand before the throw: a constructor that throws never
            // gets its destructor run.
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                ::close(FFd);
                throw EWriteError(error == EWOULDBLOCK
                        ? "The store file " + fileName + " is locked by another program"
                        : "Cannot lock the store file " + fileName + ": " + std::strerror(error));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TStoreLock() { ::close(FFd); }  // closing releases the lock
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

private:
    int FFd = -1;
};

// A missing file is an empty store, so a first run needs no setup. A file that is there but cannot
// be read raises instead; taken as empty, it would lose its contents at the next save.
qmprint::detail::TIniDocument ReadDocument(const std::string& fileName)
{
    QFile file(QFileNameOf(fileName));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("Cannot read the store file " + fileName + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll itself does not report a failure, and a partial read could pass for a shorter store.
    if (file.error() != QFileDevice::NoError)
        throw EReadError("Cannot read the store file " + fileName + ": " + file.errorString().toStdString());
    return qmprint::detail::TIniDocument::Parse(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), fileName);
}

}  // namespace

// The state of the open key. key points into document and is null when no key is open; lock is
// held only for a key opened for writing, and dirty tells CloseKey whether there is anything to
// save.
struct TRegistry::Private {
    std::string fileName;
    std::optional<qmprint::detail::TIniDocument> document;
    std::string currentPath;
    qmprint::detail::TIniKey* key = nullptr;
    bool writable = false;
    bool dirty = false;
    std::unique_ptr<TStoreLock> lock;

    // Closes the key without saving. CloseKey calls it after the commit, so the lock is let go
    // only once the new file is in place.
    void Reset()
    {
        document.reset();
        currentPath.clear();
        key = nullptr;
        writable = false;
        dirty = false;
        lock.reset();  // releases the lock
    }

    // The gate for writing: raises unless a key is open and was opened through OpenKey.
    qmprint::detail::TIniKey& WritableKey()
    {
        if (!key)
            throw EInvalidOperation("No key of the store " + fileName + " is open");
        if (!writable)
            throw EInvalidOperation("The key " + currentPath + " of the store " + fileName + " is open to read only");
        return *key;
    }

    // Null means the open key has no such value; having no open key raises instead.
    const qmprint::detail::TIniValue* Value(const std::string& name) const
    {
        if (!key)
            throw EInvalidOperation("No key of the store " + fileName + " is open");
        return key->Find(name);
    }
};

TRegistry::TRegistry() : TRegistry(CurrentUserFileName()) {}

TRegistry::TRegistry(std::string fileName) : d(std::make_unique<Private>())
{
    if (fileName.empty())
        throw EInvalidOperation("The store needs a file name");
    d->fileName = std::move(fileName);
}

// Does not save: changes not yet closed with CloseKey are lost, and the lock is released.
TRegistry::~TRegistry() = default;
// A moved-from store has no state left, so it may only be destroyed or assigned to.
TRegistry::TRegistry(TRegistry&&) noexcept = default;
TRegistry& TRegistry::operator=(TRegistry&&) noexcept = default;

// A relative XDG_CONFIG_HOME is ignored like an empty one. With "/data/cfg/" the result is
// "/data/cfg/qmprint/registry.ini", cleanPath having removed the doubled slash.
std::string TRegistry::CurrentUserFileName()
{
    QString base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && QDir::isAbsolutePath(QString::fromLocal8Bit(config)))
        base = QString::fromLocal8Bit(config);
    else
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/qmprint/registry.ini")).toStdString();
}

const std::string& TRegistry::FileName() const
{
    return d->fileName;
}

// Reads the file afresh, so a key just created but not yet closed is not seen. A damaged file
// raises EReadError.
bool TRegistry::KeyExists(const std::string& key) const
{
    const qmprint::detail::TIniDocument document = ReadDocument(d->fileName);
    return document.Find(qmprint::detail::NormaliseKeyPath(key)) != nullptr;
}

// Returns the new name, or an empty string when the file is missing, cannot be read or parses
// well. Must not be called while this object has a key open for writing: the lock excludes a
// second holder even here, so the call would wait its full time and raise.
std::string TRegistry::SetDamagedFileAside()
{
    const QFileInfo info(QFileNameOf(d->fileName));
    if (!info.exists())
        return {};
    const TStoreLock lock(
        QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".lock")).toStdString(), d->fileName);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    file.close();
    // Parsed again under the lock, because another program may have replaced the file since the
    // caller met the damage.
    try {
        qmprint::detail::TIniDocument::Parse(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), d->fileName);
        return {};
    } catch (const EReadError&) {
    }
    // The first name tried is "registry.ini.damaged", then "registry.ini.damaged-2" and so on up
    // to 999, so earlier damaged files are kept.
    for (int n = 1; n < 1000; ++n) {
        const QString aside = info.absoluteFilePath() + QStringLiteral(".damaged")
            + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFileInfo::exists(aside))
            continue;
        if (!QFile::rename(info.absoluteFilePath(), aside))
            throw EWriteError("Cannot set the damaged store file " + d->fileName + " aside");
        return aside.toStdString();
    }
    throw EWriteError("Cannot set the damaged store file " + d->fileName + " aside");
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    // Must come before the lock is taken: a lock still held by this object would block the new
    // one.
    d->Reset();
    const std::string path = qmprint::detail::NormaliseKeyPath(key);

    const QFileInfo info(QFileNameOf(d->fileName));
    // The lock file lies in the same folder, so the folder must exist first.
    if (!QDir().mkpath(info.absolutePath()))
        throw EWriteError("Cannot create the folder of the store file " + d->fileName);
    auto lock = std::make_unique<TStoreLock>(
        QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".lock")).toStdString(), d->fileName);

    // Read under the lock, so that what another program saved meanwhile is kept.
    qmprint::detail::TIniDocument document = ReadDocument(d->fileName);
    const bool exists = document.Find(path) != nullptr;
    // The local lock is released on return, and the store is left with no key open.
    if (!exists && !canCreate)
        return false;
    // Moved into place before the key is looked up, so the pointer belongs to the stored document.
    d->document = std::move(document);
    d->key = &d->document->FindOrAdd(path);
    d->currentPath = path;
    d->writable = true;
    // A new key is saved even if no value is written to it; an existing one is saved only after a
    // write.
    d->dirty = !exists;
    d->lock = std::move(lock);
    return true;
}

// Needs no lock, since a save replaces the file whole: the reader gets the former contents or the
// new ones. Later saves by others are not seen until the key is opened again.
bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    d->Reset();
    const std::string path = qmprint::detail::NormaliseKeyPath(key);
    qmprint::detail::TIniDocument document = ReadDocument(d->fileName);
    if (!document.Find(path))
        return false;
    d->document = std::move(document);
    d->key = d->document->Find(path);
    d->currentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    if (!d->key)
        return;
    if (d->writable && d->dirty) {
        const std::string text = d->document->Serialise();
        QSaveFile file(QFileNameOf(d->fileName));
        // A failed write must leave the former file in place: never fall back to writing
        // over it directly.
        file.setDirectWriteFallback(false);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok)
            ok = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
        if (ok)
            ok = file.commit();
        // On failure the changes are dropped and the key is closed before the error is raised, so
        // calling CloseKey again does nothing.
        if (!ok) {
            const std::string reason = file.errorString().toStdString();
            d->Reset();
            throw EWriteError("Cannot write the store file " + d->fileName + ": " + reason);
        }
    }
    d->Reset();
}

bool TRegistry::HasCurrentKey() const
{
    return d->key != nullptr;
}

// The normalised path in the caller's spelling, not the file's. It is empty for the root key too,
// so HasCurrentKey tells whether one is open.
const std::string& TRegistry::CurrentPath() const
{
    return d->currentPath;
}

bool TRegistry::ValueExists(const std::string& name) const
{
    return d->Value(name) != nullptr;
}

// A missing value reads as an empty string, which ValueExists can tell apart; an integer gives its
// decimal text.
std::string TRegistry::ReadString(const std::string& name) const
{
    const qmprint::detail::TIniValue* value = d->Value(name);
    return value ? value->text : std::string();
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const
{
    const qmprint::detail::TIniValue* value = d->Value(name);
    if (!value)
        throw EReadError(
            "The value " + name + " of the key " + d->currentPath + " is missing in the store file " + d->fileName);
    // A quoted "42" in the file is a string and raises here; digits are not converted.
    if (value->kind != qmprint::detail::TIniValue::Kind::Integer)
        throw EReadError("The value " + name + " of the key " + d->currentPath + " is not an integer in the store file "
            + d->fileName);
    return value->number;
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    qmprint::detail::TIniKey& key = d->WritableKey();
    // Checked before the change, so a refused name leaves the key and dirty as they were.
    qmprint::detail::CheckValueName(name);
    key.Set(name, {qmprint::detail::TIniValue::Kind::String, value, 0});
    d->dirty = true;
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value)
{
    qmprint::detail::TIniKey& key = d->WritableKey();
    qmprint::detail::CheckValueName(name);
    // The decimal text is stored beside the number so that ReadString works on integers too.
    key.Set(name, {qmprint::detail::TIniValue::Kind::Integer, std::to_string(value), value});
    d->dirty = true;
}
