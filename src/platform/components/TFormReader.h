#pragma once

// Reads a text form file (the syntax TFormWriter writes) into components.
//
// The whole text is parsed first, and every class, property, value, name, reference and
// event handler is checked before anything is changed, so that a bad file raises
// EReadError ("Line 4, column 12: …", naming the problem) and leaves nothing half-built:
// the components this read created are destroyed again, and a root passed in gets back the
// property values, name and event bindings it had.
//
// With `root`, the top object's properties go into it (the file's class must be the root's
// class or one of its ancestors) and every nested object, at any depth, is created owned by
// the root, as a host form owns all its components. Without `root`, the top object's class
// is created from the class registry with no owner and returned; the caller deletes it.
//
// Order, as the components see it: the top object's properties are set first (so that a
// component created after it sees its owner's event handlers already bound), then each
// nested object is created, named, handed the object it sits in (SetParentComponent: a
// field nested in a dataset is declared in it) and given its properties in file order,
// each component in loading state from then on. References are fixed up after the whole
// file was read (forward references work), looked up among the root's components and the
// root itself; a string property that also takes a reference (a column's DataField) may be
// given either. An About entry is read and ignored where the class publishes none. Last,
// Loaded() runs once for each component in creation order, the root first, and the loading
// state is cleared.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <string_view>

QMPRINT_PUBLIC_BEGIN

class TFormReader {
public:
    // Event handlers named in the file are looked up in `methods`; a file that names one
    // when there is no table is an error.
    explicit TFormReader(const TMethodTable* methods = nullptr) : FMethods(methods) {}

    // Reads `text` into `root`, or into a new top component (see above), and returns it.
    TComponent* Read(std::string_view text, TComponent* root = nullptr) const;

private:
    const TMethodTable* FMethods;
};

// TFormReader(methods).Read(text, root).
TComponent* ReadComponentFromText(
    std::string_view text, TComponent* root = nullptr, const TMethodTable* methods = nullptr);

QMPRINT_PUBLIC_END
