#pragma once

// The columnar report's design-time editor unit: the editor window and its component editor.

#include "columnar/TColumnEditor.h"
