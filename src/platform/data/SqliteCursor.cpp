#include "platform/data/Cursor_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/SqliteLibrary_p.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QTime>

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace qmprint::detail {

namespace {

// The Qt driver's own choices, so that a value binds as it would through QSqlQuery.
int BindValue(const TSqliteLibrary& sqlite, sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite.sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        return sqlite.sqlite3_bind_blob(
            statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite.sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double: return sqlite.sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite.sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
        return sqlite.sqlite3_bind_text(statement, index,
            value.toDateTime().toString(Qt::ISODateWithMs).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return sqlite.sqlite3_bind_text(statement, index,
            value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite.sqlite3_bind_text(
            statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// ASCII `text` widened into `out` (room for `bytes` units), sixteen or eight bytes at a
// time, the last block overlapping the one before; false, with `out` partly written, when a
// byte is not ASCII.
bool WidenAscii(const unsigned char* text, int bytes, char16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    if (bytes >= 16) {
        for (int i = 0;; i += 16) {
            if (i > bytes - 16)
                i = bytes - 16;
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (_mm_movemask_epi8(block) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(block, zero));
            if (i == bytes - 16)
                return true;
        }
    }
    if (bytes >= 8) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
        const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + bytes - 8));
        if (_mm_movemask_epi8(_mm_or_si128(first, last)) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(first, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + bytes - 8), _mm_unpacklo_epi8(last, zero));
        return true;
    }
    for (int i = 0; i < bytes; ++i) {
        if (text[i] >= 0x80)
            return false;
        out[i] = text[i];
    }
    return true;
}

// UTF-16 of well-formed UTF-8 `text`, written at `out` (room for `bytes` units); false,
// with `units` undefined, for anything else, which Qt's decoder then replaces as it does
// (and for a leading byte order mark, which it drops).
bool DecodeWellFormed(const unsigned char* text, int bytes, char16_t* out, int& units)
{
    if (bytes >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF)
        return false;
    // Most texts are ASCII throughout.
    if (WidenAscii(text, bytes, out)) {
        units = bytes;
        return true;
    }
    // A text beyond ASCII often starts with some: eight bytes at a time while it does.
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        for (int k = 0; k < 8; ++k)
            out[i + k] = text[i + k];
    }
    int n = i;
    while (i < bytes) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            out[n++] = lead;
            ++i;
            continue;
        }
        char32_t code = 0;
        int follow = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead < 0xE0) {
            code = lead & 0x1F;
            follow = 1;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            code = lead & 0x0F;
            follow = 2;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            code = lead & 0x07;
            follow = 3;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + follow >= bytes)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(code);
        }
        i += follow + 1;
    }
    units = n;
    return true;
}

// Text into the string the cell already holds: once the record before last is no longer
// shared, its buffer takes the new text and a walk allocates nothing per value. UTF-16 is
// never longer in units than UTF-8 in bytes, so the buffer is sized by the bytes first.
void SetText(QVariant& cell, const unsigned char* text, int bytes)
{
    QVariant::Private& d = cell.data_ptr();
    if (d.typeId() == QMetaType::QString && !d.is_null && !d.is_shared) {
        QString& s = *reinterpret_cast<QString*>(d.data.data);
        if (s.size() != bytes || s.data_ptr().needsDetach())
            s.resize(bytes);
        char16_t* out = s.data_ptr().data();
        int units = 0;
        if (DecodeWellFormed(text, bytes, out, units)) {
            if (units != bytes)
                s.truncate(units);
            return;
        }
    }
    cell = QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

void ReadRow(const TSqliteLibrary& sqlite, sqlite3_stmt* statement, QVariant* row, int columns)
{
    for (int i = 0; i < columns; ++i) {
        QVariant& cell = row[i];
        // The column's value is looked up once and read through the value calls: each
        // column call looks the column up again and takes the connection's lock, three
        // times for a text. The statement is stepped and read on this thread alone.
        sqlite3_value* value = sqlite.sqlite3_column_value(statement, i);
        switch (sqlite.sqlite3_value_type(value)) {
        case SQLITE_INTEGER: cell.setValue<qlonglong>(sqlite.sqlite3_value_int64(value)); break;
        case SQLITE_FLOAT: cell.setValue(sqlite.sqlite3_value_double(value)); break;
        case SQLITE_NULL:
            // A cell this buffer held null already (the record before last) is left as it is.
            if (ValueTypeId(cell) != QMetaType::QString || !IsNullValue(cell))
                cell = QVariant(QMetaType::fromType<QString>());
            break;
        case SQLITE_BLOB:
            // An empty blob has no data pointer and reads as a null QByteArray, as in Qt.
            cell = QByteArray(
                static_cast<const char*>(sqlite.sqlite3_value_blob(value)), sqlite.sqlite3_value_bytes(value));
            break;
        default: {
            const unsigned char* text = sqlite.sqlite3_value_text(value);
            SetText(cell, text ? text : reinterpret_cast<const unsigned char*>(""), sqlite.sqlite3_value_bytes(value));
            break;
        }
        }
    }
}

// Finalizes on every way out of a one-off statement.
struct TStatement {
    const TSqliteLibrary& Sqlite;
    sqlite3_stmt* Handle = nullptr;
    ~TStatement() { Sqlite.sqlite3_finalize(Handle); }
};

}  // namespace

TSqliteCursor::TSqliteCursor(const TSqliteLibrary& sqlite, sqlite3* handle, QSqlDatabase db, std::string sql,
    std::vector<QVariant> binds, int columns, std::string countSql, std::string context)
    : FSqlite(sqlite),
      FHandle(handle),
      FDb(std::move(db)),
      FSql(std::move(sql)),
      FCountSql(std::move(countSql)),
      FBinds(std::move(binds)),
      FColumns(columns),
      FContext(std::move(context))
{
}

TSqliteCursor::TSqliteCursor(const TSqliteLibrary& sqlite, sqlite3* handle, QSqlDatabase db, QSqlQuery query,
    std::string sql, std::vector<QVariant> binds, int columns, std::string countSql, std::string context)
    : TSqliteCursor(sqlite, handle, std::move(db), std::move(sql), std::move(binds), columns, std::move(countSql),
        std::move(context))
{
    FOwner = std::move(query);
    FBorrowed = true;
    FStatement = *static_cast<sqlite3_stmt* const*>(FOwner.result()->handle().constData());
    if (FColumns == 0)
        FColumns = FSqlite.sqlite3_column_count(FStatement);
    FRows[0].resize(static_cast<std::size_t>(FColumns));
    FRows[1].resize(static_cast<std::size_t>(FColumns));
    // Qt's exec stepped once: onto the first row, or past the end (and reset the statement).
    FFirstPending = FSqlite.sqlite3_data_count(FStatement) > 0;
    FDone = !FFirstPending;
}

TSqliteCursor::~TSqliteCursor()
{
    if (!FBorrowed)
        FSqlite.sqlite3_finalize(FStatement);
}

void TSqliteCursor::Fail(const char* what) const
{
    QString reason = QString::fromUtf8(FSqlite.sqlite3_errmsg(FHandle)).trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("unknown driver error");
    throw EDatabaseError(FContext + ": " + what + ": " + reason.toStdString());
}

sqlite3_stmt* TSqliteCursor::Prepare(const std::string& sql, bool raise) const
{
    sqlite3_stmt* statement = nullptr;
    if (FSqlite.sqlite3_prepare_v2(FHandle, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr)
        != SQLITE_OK) {
        FSqlite.sqlite3_finalize(statement);
        if (!raise)
            return nullptr;
        Fail("the statement was refused");
    }
    for (std::size_t i = 0; i < FBinds.size(); ++i)
        if (BindValue(FSqlite, statement, static_cast<int>(i) + 1, FBinds[i]) != SQLITE_OK) {
            FSqlite.sqlite3_finalize(statement);
            Fail("the statement was refused");
        }
    return statement;
}

void TSqliteCursor::Execute()
{
    if (!FStatement) {
        FStatement = Prepare(FSql);
        if (FColumns == 0)
            FColumns = FSqlite.sqlite3_column_count(FStatement);
        FRows[0].resize(static_cast<std::size_t>(FColumns));
        FRows[1].resize(static_cast<std::size_t>(FColumns));
    } else {
        FSqlite.sqlite3_reset(FStatement);
    }
    // The first step happens here, as Qt's exec does it: a locked database fails the
    // statement, not its first record.
    FFirstPending = false;
    FDone = false;
    switch (FSqlite.sqlite3_step(FStatement)) {
    case SQLITE_ROW: FFirstPending = true; break;
    case SQLITE_DONE: FDone = true; break;
    default: FSqlite.sqlite3_reset(FStatement); Fail("the statement failed");
    }
}

const QVariant* TSqliteCursor::Fetch(const QVariant* keep)
{
    if (FDone)
        return nullptr;
    if (FFirstPending) {
        FFirstPending = false;
    } else {
        const int status = FSqlite.sqlite3_step(FStatement);
        if (status == SQLITE_DONE) {
            FDone = true;
            return nullptr;
        }
        if (status != SQLITE_ROW) {
            // A lock or a broken file in the middle of the walk must not read as its end.
            FDone = true;
            Fail("reading the next record failed");
        }
    }
    std::vector<QVariant>& row = (keep == FRows[0].data()) ? FRows[1] : FRows[0];
    ReadRow(FSqlite, FStatement, row.data(), FColumns);
    return row.data();
}

void TSqliteCursor::Restart()
{
    Execute();
}

std::int64_t TSqliteCursor::Count(const std::function<bool(const QVariant*)>& accept)
{
    TStatement statement{FSqlite};
    if (!accept && !FCountSql.empty() && (statement.Handle = Prepare(FCountSql, false))) {
        if (FSqlite.sqlite3_step(statement.Handle) != SQLITE_ROW)
            Fail("counting the records failed");
        return FSqlite.sqlite3_column_int64(statement.Handle, 0);
    }
    statement.Handle = Prepare(FSql);
    std::vector<QVariant> row(static_cast<std::size_t>(FColumns));
    std::int64_t count = 0;
    int status = SQLITE_OK;
    while ((status = FSqlite.sqlite3_step(statement.Handle)) == SQLITE_ROW) {
        if (accept) {
            ReadRow(FSqlite, statement.Handle, row.data(), FColumns);
            if (!accept(row.data()))
                continue;
        }
        ++count;
    }
    if (status != SQLITE_DONE)
        Fail("counting the records failed");
    return count;
}

std::unique_ptr<TCursor> RunCursor(const QSqlDatabase& db, const QString& sql, std::vector<QVariant> binds, int columns,
    const QString& countSql, std::string context)
{
    // The handle is only of use with the SQLite library the driver itself calls: the Qt
    // packages build QSQLITE on the system's libsqlite3, which this library opens too (and
    // finds loaded with the driver).
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const TSqliteLibrary* sqlite = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 && (sqlite = Sqlite())) {
        if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData())) {
            auto cursor = std::make_unique<TSqliteCursor>(*sqlite, connection, db, sql.toStdString(), std::move(binds),
                columns, countSql.toStdString(), std::move(context));
            cursor->Execute();
            return cursor;
        }
    }
    auto cursor = std::make_unique<TSqlCursor>(db, sql, std::move(binds), columns, countSql, std::move(context));
    cursor->Execute();
    return cursor;
}

}  // namespace qmprint::detail
