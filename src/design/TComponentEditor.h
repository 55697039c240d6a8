#pragma once

// Component editors: what a double click on a component in the form designer does, and
// the verbs of its context menu. The registry (TDesignRegistry.h) gives each component the
// editor registered for its class or the nearest ancestor; a class without one gets the
// base editor, whose double click does nothing.

#include "platform/core/Export.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

class TComponent;
class TFormDesigner;

class TComponentEditor {
public:
    // `Designer` may be null: nobody is told that the form changed then.
    TComponentEditor(TComponent& Component, TFormDesigner* Designer) : FComponent(Component), FDesigner(Designer) {}
    virtual ~TComponentEditor() = default;
    TComponentEditor(const TComponentEditor&) = delete;
    TComponentEditor& operator=(const TComponentEditor&) = delete;

    // The double click; nothing by default.
    virtual void Edit() {}
    // The context menu's verbs: none by default.
    virtual int GetVerbCount() const { return 0; }
    virtual std::string GetVerb(int) const { return {}; }
    virtual void ExecuteVerb(int) {}

    // The component double-clicked, and the designer to tell of changes (may be null).
    TComponent& Component() const { return FComponent; }
    TFormDesigner* Designer() const { return FDesigner; }

private:
    TComponent& FComponent;
    TFormDesigner* FDesigner;
};

QMPRINT_PUBLIC_END
