#pragma once

// The package's own editors for the form designer: the About entry every component shows,
// the font list of TQmPrinter.WinFont, the printer names of TQmPrinter.PrinterActive, and
// the double-click editor of the printer list.

#include "design/TComponentEditor.h"
#include "design/TPropertyEditor.h"
#include "platform/core/Export.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

// The type of the About property of every component of the package (it holds nothing), and
// its editor: a read-only row "About QmPrint..." whose ellipsis button tells what the
// package is.
class TQmAboutBoxProperty : public TPropertyEditor {
public:
    // The name registrations give the editor by.
    static constexpr const char* EditorName = "TQmAboutBoxProperty";
    // The row's text.
    static constexpr const char* AboutText = "About QmPrint...";

    using TPropertyEditor::TPropertyEditor;
    // A message box with an OK button naming the package; nothing changes.
    void Edit() override;
    // {paDialog, paMultiSelect, paReadOnly}.
    TPropertyAttributes GetAttributes() const override;
    // "About QmPrint...".
    std::string GetValue() const override;
};

// The text of the About message box.
std::string QmPrintAboutMessage();

// TQmPrinter.WinFont: typed, or picked from the font families the system has.
class TQmWinFontSelectProperty : public TStringProperty {
public:
    // The name registrations give the editor by.
    static constexpr const char* EditorName = "TQmWinFontSelectProperty";

    using TStringProperty::TStringProperty;
    // {paValueList, paMultiSelect}: the list is not sorted.
    TPropertyAttributes GetAttributes() const override;
    // Every font family the system enumerates, in its order, none left out. The first edited
    // component must be a TQmPrinter (EInvalidCast otherwise).
    void GetValues(const std::function<void(const std::string&)>& Proc) const override;
};

// TQmPrinter.PrinterActive: typed, or picked from the names of the linked printer list.
class TQmPrinterActiveSelectProperty : public TStringProperty {
public:
    // The name registrations give the editor by.
    static constexpr const char* EditorName = "TQmPrinterActiveSelectProperty";

    using TStringProperty::TStringProperty;
    // {paValueList, paMultiSelect}: the list is not sorted.
    TPropertyAttributes GetAttributes() const override;
    // The Name of every entry of the first edited TQmPrinter's list, in list order (none
    // without a list). EInvalidCast when the component is no TQmPrinter.
    void GetValues(const std::function<void(const std::string&)>& Proc) const override;
};

// The double click on a TQmPrinters: its configuration window (Config).
class TQmPrintersComponentEditor : public TComponentEditor {
public:
    // The name registrations give the editor by.
    static constexpr const char* EditorName = "TQmPrintersComponentEditor";

    using TComponentEditor::TComponentEditor;
    // Config of the edited list. EInvalidCast when the component is no TQmPrinters.
    void Edit() override;
};

QMPRINT_PUBLIC_END
