#pragma once

// The form designer as the property and component editors see it: the form being
// designed, and the notice that the form was modified.

#include "platform/core/Export.h"

QMPRINT_PUBLIC_BEGIN

class TComponent;

class TFormDesigner {
public:
    virtual ~TFormDesigner() = default;

    // The form being designed: the root that owns every component on it.
    virtual TComponent* Root() const = 0;
    // Tells the designer that the form was modified (a property or a component editor
    // changed it): it marks the form unsaved and shows the change.
    virtual void Modified() = 0;
};

QMPRINT_PUBLIC_END
