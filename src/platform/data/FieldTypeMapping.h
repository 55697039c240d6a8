#pragma once

// Which field type a database column gets.
//
// From the declared type of a column (SQLite's PRAGMA table_info, PostgreSQL's
// information_schema: the domain's name when the column has a domain, else the type's),
// letter case and blanks ignored, "(n)" / "(p,s)" taken off first:
//
//   AUTOINC, AUTOINCREMENT, SERIAL, COUNTER         auto-increment
//   INTEGER PRIMARY KEY AUTOINCREMENT (SQLite)      auto-increment (found in the table's SQL)
//   BIGINT, INT8, LARGEINT, BIGSERIAL               large integer
//   SMALLINT, INT2, TINYINT, SHORTINT               small integer
//   WORD, UNSIGNED SMALLINT                         word (0..65535)
//   BOOLEAN, BOOL, LOGICAL, BIT                     boolean
//   CURRENCY, MONEY                                 currency
//   DATETIME, TIMESTAMP[ WITH[OUT] TIME ZONE]       date and time
//   DATE                                            date
//   TIME[ WITH[OUT] TIME ZONE]                      time
//   MEMO, CLOB, LONGTEXT, MEDIUMTEXT, NTEXT         memo
//   BLOB, BYTEA, BINARY, VARBINARY, IMAGE, GRAPHIC  blob
//   REAL, FLOAT, DOUBLE[ PRECISION], FLOAT4, FLOAT8,
//   NUMERIC, DECIMAL, NUMBER                        float
//   INTEGER, INT, INT4, MEDIUMINT (and any other
//   type whose name holds INT)                      integer
//   VARCHAR(n), CHAR(n), CHARACTER VARYING(n),
//   NVARCHAR(n), TEXT, STRING (and any other type
//   whose name holds CHAR, TEXT or STRING)          string, of size n (0 = unbounded)
//   anything else, and no declared type             from the value type the driver reports
//
// SQLite keeps what it is given; the fields read these forms: dates as 'yyyy-mm-dd',
// times as 'hh:nn:ss[.zzz]', date-times as 'yyyy-mm-dd hh:nn:ss[.zzz]' (a 'T' in place of
// the blank is read too), booleans as 0 / 1, currency and float as REAL or INTEGER.
//
// Query columns take the declared type of the table column they come from when the
// driver names that table and the column keeps its name in the result (SELECT Amount
// FROM Invoices); a computed or renamed column (SELECT Amount * 2 AS Twice) takes the
// value type the driver reports: integer, float, string, blob, boolean, date...

#include "platform/core/Export.h"
#include "platform/data/TFieldType.h"

#include <QMetaType>

#include <string_view>

QMPRINT_PUBLIC_BEGIN

// `size` receives n of "(n)" for string types, 0 otherwise. ftUnknown when the name says
// nothing (empty or unknown): the caller then goes by the value type.
TFieldType FieldTypeFromDeclaredType(std::string_view declared, int* size = nullptr);
TFieldType FieldTypeFromMetaType(QMetaType type);

QMPRINT_PUBLIC_END
