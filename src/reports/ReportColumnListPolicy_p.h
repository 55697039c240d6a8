/*
 * Lets a report walk read attached column and group components by index through the TReportPolicy
 * interface. Bind resolves their fields against a dataset, and Column and Group then build a fresh
 * view of one component on each call.
 */
#pragma once

// The part of a report kind's walk policy that reads its columns and groups from the lists
// of TQmReportColumn and TQmReportGroup components attached to it.

#include "reports/ReportWalk_p.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"

#include <vector>

namespace qmprint::detail {

// Keeps references to the caller's two lists, not copies, so the lists must outlive the policy.
class TColumnListPolicy : public TReportPolicy {
public:
    TColumnListPolicy(
        TQmBaseReport& report, const std::vector<TQmReportColumn*>& columns, const std::vector<TQmReportGroup*>& groups)
        : TReportPolicy(report),
          Columns(columns),
          Groups(groups)
    {
    }

    std::size_t ColumnCount() const override { return Columns.size(); }
    bool PlainCellTexts() const override { return true; }
    std::size_t GroupCount() const override { return Groups.size(); }
    // Must run before Column or Group, whose views carry the resolved fields.
    void Bind(const TDataSet& dataSet) override
    {
        for (TQmReportColumn* column : Columns)
            column->ResolveField(dataSet);
        for (TQmReportGroup* group : Groups)
            group->ResolveField(dataSet);
    }
    // The view points into the component, so it holds only while that component lives. The index
    // is not checked and must be below ColumnCount.
    TReportColumnView Column(std::size_t k) const override
    {
        const TQmReportColumn& c = *Columns[k];
        return {&c.Titulo(), c.Ancho(), c.Alignment(), c.SumaColumna(), &c.Formato(), c.DataField(), &c.OnGetText};
    }
    TReportGroupView Group(std::size_t g) const override
    {
        const TQmReportGroup& group = *Groups[g];
        return {&group.Titulo(), &group.FormatoTotal(), group.CampoClaveDeAgrupacion(), group.Totaliza(),
            group.SaltaDeHoja(), &group.Name()};
    }

protected:
    const std::vector<TQmReportColumn*>& Columns;
    const std::vector<TQmReportGroup*>& Groups;
};

}  // namespace qmprint::detail
