#pragma once

// The zoom cursor "QMZOOM" of the page area: a magnifying glass with a plus, its hot spot
// at the centre of the lens.

#include <QCursor>

namespace qmprint::detail {

QCursor ZoomCursor();

}  // namespace qmprint::detail
