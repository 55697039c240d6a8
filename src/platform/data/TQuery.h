#pragma once

// A SQL statement of a TDatabase. Parameters are written ":name" in SQL and always bound
// as values, never pasted into the text. Fields take the declared types of the table
// columns they come from (see FieldTypeMapping.h). Filter is applied to the rows in
// memory, with the same language as a table's.

#include "platform/core/Export.h"
#include "platform/data/TDBDataSet.h"
#include "platform/text/DateTime.h"

#include <QVariant>

#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

// One ":name" parameter of a TQuery and the value bound to it.
class TParam {
public:
    // A parameter called `name`, not yet bound.
    explicit TParam(std::string name) : FName(std::move(name)) {}

    // The name, without the colon.
    const std::string& Name() const { return FName; }
    // Null is a value too; only a parameter never given one is unbound.
    bool IsBound() const { return FBound; }
    // The value bound; the setters bind one (an invalid QVariant binds null).
    const QVariant& Value() const { return FValue; }
    void SetValue(const QVariant& value);
    void SetAsString(const std::string& value) { SetValue(QString::fromStdString(value)); }
    void SetAsInteger(std::int64_t value) { SetValue(QVariant::fromValue<qlonglong>(value)); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    void SetAsDateTime(TDateTime value);
    // Unbinds the parameter.
    void Clear();

private:
    std::string FName;
    QVariant FValue;
    bool FBound = false;
};

// A SQL statement of a TDatabase whose rows are walked as a dataset (see the top of this file).
class TQuery : public TDBDataSet {
    QM_COMPONENT(TQuery)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQuery(TComponent* AOwner);

    // The statement.
    const std::string& SQL() const { return FSQL; }
    // Only while closed. Parameters of the new text keep the values of the old ones of
    // the same name. One statement only: Open and ExecSQL refuse a text with a second one
    // before anything runs (a ';' at the end is allowed).
    void SetSQL(const std::string& value);

    // The statement's parameters in order of first appearance, from 0.
    int ParamCount() const { return static_cast<int>(FParams.size()); }
    TParam& Params(int index);
    // Letter case ignored; raises EDatabaseError "Parameter 'x' not found in Query1".
    TParam& ParamByName(const std::string& name);

    // Runs a statement that returns no rows (INSERT, UPDATE...); returns the rows changed.
    std::int64_t ExecSQL();

protected:
    std::unique_ptr<qmprint::detail::TCursor> OpenCursor(std::vector<TFieldDef>& defs) override;

private:
    std::vector<QVariant> BoundValues() const;
    void CheckOneStatement() const;

    std::string FSQL;
    // The SQL with "?" in place of each ":name", and the parameter of each "?".
    std::string FPositionalSQL;
    std::vector<int> FPlaceholders;
    std::vector<TParam> FParams;
    bool FMoreStatements = false;
};

QMPRINT_PUBLIC_END
