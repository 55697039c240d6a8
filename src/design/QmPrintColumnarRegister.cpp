#include "design/QmPrintRegister.h"

// FIXME: the columnar report is not in this tree yet; its page entry, About editor and
// component editor are registered here once it is.
void QmPrintColumnarReport::Register() {}
