#pragma once

// The dataset filter language: comparisons (= <> < > <= >=) between fields and literals,
// and, or, not, parentheses, 'strings' with '' for a quote, numbers, True / False,
// "Field is [not] null", and a trailing * in a string compared with = or <> for a prefix
// match. Field names are identifiers or [bracketed names], letter case ignored.
//
// A filter is parsed once against the dataset's fields and then either turned into a SQL
// condition whose every literal is a bound parameter and whose every name is a quoted
// field of the dataset, or evaluated on rows in memory. Both follow SQL's logic with
// nulls: a comparison with a null is unknown, and only rows for which the whole condition
// is true pass.
//
// Chains of and / or are lists, however long; parentheses and 'not' may nest MaxNesting
// levels deep, so that neither parsing, evaluating, writing SQL nor freeing a filter goes
// deeper than that. A filter must be well-formed UTF-8.

#include "platform/data/TFieldType.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmprint::detail {

struct TFilterField {
    std::string Name;
    TFieldType Type = ftUnknown;
};

struct TFilterNode;

class TFilter {
public:
    static constexpr int MaxNesting = 200;

    // Raises EDatabaseError "Filter error at position N: <problem>", N counting characters
    // from 1.
    static std::unique_ptr<TFilter> Parse(std::string_view text, const std::vector<TFilterField>& fields);
    ~TFilter();

    // `quote` gives the quoted SQL name of field i; values are appended to `binds` in the
    // order of their "?" placeholders. `depth`, when given, receives how deep the SQL's
    // parentheses nest.
    std::string ToSql(
        const std::function<std::string(int field)>& quote, std::vector<QVariant>& binds, int* depth = nullptr) const;
    // `row` holds the values of the fields in the order they were given to Parse.
    bool Accept(const QVariant* row) const;

private:
    TFilter() = default;
    std::unique_ptr<TFilterNode> FRoot;
};

}  // namespace qmprint::detail
