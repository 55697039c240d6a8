#pragma once

// What qmprint-designer installs before its window opens: the package's registrations and
// the designer's own palette page of the data components a report needs.

// Runs once; later calls do nothing.
void InstallDesignerPackages();
