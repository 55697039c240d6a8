#pragma once

// The dataset reports unit: the table report (TQmReport) with its columns and groups, the
// query report over any dataset (TQmQueryReport) and the host-written custom report
// (TQmCustomReport).

#include "reports/TQmBaseReport.h"
#include "reports/TQmCustomReport.h"
#include "reports/TQmQueryReport.h"
#include "reports/TQmReport.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"
