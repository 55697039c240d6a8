#pragma once

// Form files on disk: UTF-8 text in the syntax of TFormWriter and TFormReader.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

// Writes through a temporary file that replaces `path` only when complete, so that a failed
// save leaves the old file as it was. Raises EWriteError naming the file and the cause.
void SaveComponentToFile(const std::string& path, const TComponent& root);

// As ReadComponentFromText; messages of EReadError start with the file's path.
TComponent* LoadComponentFromFile(
    const std::string& path, TComponent* root = nullptr, const TMethodTable* methods = nullptr);

QMPRINT_PUBLIC_END
