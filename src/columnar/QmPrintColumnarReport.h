#pragma once

// The columnar report unit: TQmColumnarReport with its column and group records.

#include "columnar/TQmColumnarReport.h"
#include "columnar/TQmColumnarReportRecords.h"
