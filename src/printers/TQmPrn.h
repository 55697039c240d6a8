#pragma once
// The named-printer record is declared with the engine, which selects its entries.
#include "engine/TQmPrn.h"
