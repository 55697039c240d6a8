#include "design/QmPrintRegister.h"

#include "columnar/QmPrintColumnarReport.h"
#include "columnar/QmPrintColumnarReportComponentEditor.h"
#include "design/QmPrintEditors.h"
#include "design/TDesignRegistry.h"
#include "design/TFormDesigner.h"
#include "platform/core/Exceptions.h"

namespace {

// The columnar report's editor as the form designer runs it. The editor tells of the change
// before it writes the lists back; the designer is told once the report holds them, so that
// what it records of the form is the edited report.
class TColumnarReportDesignEditor : public TComponentEditor {
public:
    static constexpr const char* EditorName = "TQmColumnarReportComponentEditor";

    using TComponentEditor::TComponentEditor;
    void Edit() override
    {
        auto* report = dynamic_cast<TQmColumnarReport*>(&Component());
        if (!report)
            throw EInvalidCast("Invalid class typecast");
        bool modified = false;
        TQmColumnarReportComponentEditor(*report, [&modified] { modified = true; }).Edit();
        if (modified && Designer())
            Designer()->Modified();
    }
};

}  // namespace

void QmPrintColumnarReport::Register()
{
    RegisterComponents("QmPrint", {&TQmColumnarReport::StaticClass()});
    RegisterPropertyEditor<TQmAboutBoxProperty>("TQmAboutBoxProperty", &TQmColumnarReport::StaticClass(), "ABOUT");
    RegisterComponentEditor<TColumnarReportDesignEditor>(TQmColumnarReport::StaticClass());
}
