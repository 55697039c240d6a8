#pragma once

// What the package tells the form designer: the palette pages with their component
// classes, the property editors (by property type, component class and property name) and
// the component editors (by component class). The registration procedures of the units
// (QmPrintRegister.h) fill the registry in effect; the designer asks it which editor a
// property or a component gets.

#include "design/TComponentEditor.h"
#include "design/TPropertyEditor.h"
#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TFormDesigner;

// One page of the component palette: its caption and its classes in registration order.
struct TPalettePage {
    std::string Name;                        // the tab's caption ("QmPrint")
    std::vector<const TClassInfo*> Classes;  // its buttons, left to right
};

// One registration call, as it was made: kept in order so that a package's registration
// can be read back (and checked) call by call.
struct TRegistration {
    // Which registration function was called.
    enum TKind { Components, PropertyEditor, ComponentEditor };
    TKind Kind = Components;   // which one this is
    std::string Page;          // Components: the palette page
    std::string PropertyType;  // PropertyEditor: the property's type
    std::string ClassName;     // the component class (empty: any class)
    std::string PropertyName;  // PropertyEditor: the property (empty: any property of the type)
    std::string EditorName;    // the editor class
};

// Makes the editor of a registration for the components and property it is asked for.
using TPropertyEditorFactory = std::function<std::unique_ptr<TPropertyEditor>(
    TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop)>;
// Makes the component editor of a registration for the component double-clicked.
using TComponentEditorFactory
    = std::function<std::unique_ptr<TComponentEditor>(TComponent& Component, TFormDesigner* Designer)>;

// The palette pages and the property and component editors registered, as the form
// designer looks them up.
class TDesignRegistry {
public:
    // Puts the classes on the page (made when it is new), after those already there; a
    // class already on a page stays where it is.
    void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes);
    // The editor for properties of type `PropertyType` ("String", "TQmAboutBoxProperty",
    // see PropertyTypeName) of `ComponentClass` and its descendants (null: of any class),
    // named `PropertyName` (empty: any name). Types and names compare without regard to
    // case.
    void RegisterPropertyEditor(const std::string& PropertyType, const TClassInfo* ComponentClass,
        const std::string& PropertyName, const std::string& EditorName, TPropertyEditorFactory Factory);
    // The double-click editor of `ComponentClass` and its descendants.
    void RegisterComponentEditor(
        const TClassInfo& ComponentClass, const std::string& EditorName, TComponentEditorFactory Factory);

    // The palette pages in the order they were first registered.
    const std::vector<TPalettePage>& Pages() const { return FPages; }
    // The page called `Name` (letter case ignored); null when there is none.
    const TPalettePage* FindPage(const std::string& Name) const;
    // Every registration call so far, in order (a RegisterComponents of several classes
    // counts once per class).
    const std::vector<TRegistration>& Registrations() const { return FRegistrations; }

    // The editor of `Prop` for the components (all of the first one's class or below):
    // the registered one that fits best (a property name before none, a nearer class before
    // a farther one, a later registration before an earlier), else the editor of its kind.
    std::unique_ptr<TPropertyEditor> GetPropertyEditor(
        TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop) const;
    // The name of the editor GetPropertyEditor would make; empty for the kind's editor.
    std::string PropertyEditorName(const TClassInfo& ComponentClass, const TPropInfo& Prop) const;
    // The registered editor of the component's class or its nearest ancestor, else the base
    // editor (which does nothing).
    std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent& Component, TFormDesigner* Designer) const;
    // The name of that editor; empty for the base editor.
    std::string ComponentEditorName(const TClassInfo& ComponentClass) const;

    // Forgets every page and registration.
    void Clear();

private:
    struct TPropertyEntry {
        TRegistration Call;
        const TClassInfo* Class = nullptr;
        TPropertyEditorFactory Factory;
    };
    struct TComponentEntry {
        const TClassInfo* Class = nullptr;
        std::string EditorName;
        TComponentEditorFactory Factory;
    };
    const TPropertyEntry* FindPropertyEntry(const TClassInfo& ComponentClass, const TPropInfo& Prop) const;
    const TComponentEntry* FindComponentEntry(const TClassInfo& ComponentClass) const;

    std::vector<TPalettePage> FPages;
    std::vector<TRegistration> FRegistrations;
    std::vector<TPropertyEntry> FPropertyEditors;
    std::vector<TComponentEntry> FComponentEditors;
};

// The registry the registration procedures fill and the designer reads.
TDesignRegistry& DesignRegistry();

// The registration calls of a package, on DesignRegistry(). An editor class names itself
// through a static EditorName and is made from (Designer, Components, Prop) for a property
// editor, (Component, Designer) for a component editor.
void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes);

template <class Editor>
void RegisterPropertyEditor(
    const std::string& PropertyType, const TClassInfo* ComponentClass, const std::string& PropertyName)
{
    DesignRegistry().RegisterPropertyEditor(PropertyType, ComponentClass, PropertyName, Editor::EditorName,
        [](TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop) {
            return std::unique_ptr<TPropertyEditor>(std::make_unique<Editor>(Designer, std::move(Components), Prop));
        });
}

template <class Editor>
void RegisterComponentEditor(const TClassInfo& ComponentClass)
{
    DesignRegistry().RegisterComponentEditor(
        ComponentClass, Editor::EditorName, [](TComponent& Component, TFormDesigner* Designer) {
            return std::unique_ptr<TComponentEditor>(std::make_unique<Editor>(Component, Designer));
        });
}

QMPRINT_PUBLIC_END
