#pragma once

// The grid preview unit: the window that shows a report's data as a table (TGridForm) and
// the adapter through which reports fill it (TQmPrintGrid).

#include "platform/graphics/TColor.h"
#include "preview/TGridForm.h"
#include "preview/TQmPrintGrid.h"
