#pragma once

// Writes a component and the components it owns as a text form file:
//
//   object Form1: TForm
//     Caption = 'Invoices'
//     object QmPrinter1: TQmPrinter
//       FastFont = [Bold, Compress]
//     end
//   end
//
// Properties follow the class table (ancestors first), then the binary blocks of
// DefineProperties; a property is written only when TPropInfo::IsStored says so. Strings
// stay 7-bit: quotes doubled, anything outside printable ASCII as #nnn (the code point),
// long texts split into '…' + pieces. Only the root's own components are written, in the
// order of its ComponentList; one whose parent is another of them (a dataset's declared
// field) is written inside that parent.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

class TFormWriter {
public:
    // Raises EWriteError for a value that has no text form: a float that is not finite, an
    // ordinal outside its enumeration, a string that is not UTF-8, or a reference to a
    // component that is unnamed or outside the root (a reader could not find it again).
    std::string Write(const TComponent& root) const;
};

std::string WriteComponentToText(const TComponent& root);

QMPRINT_PUBLIC_END
