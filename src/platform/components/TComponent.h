#pragma once

// The component model the library's classes live in: an owner destroys the components it
// owns, every component has a Name unique among its owner's components, and a component
// that is destroyed tells the components that asked (FreeNotification) and all those with
// the same owner (Notification with opRemove), so that no reference to it survives.
// A component with an owner must be created with new: the owner deletes it. Destroying it
// earlier (delete, or leaving the scope of a stack object) takes it off its owner first.

#include "platform/components/TEvent.h"
#include "platform/components/TPropInfo.h"
#include "platform/core/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,  // properties are being read from a form file; Loaded follows
    csReading = 1u << 1,
    csDesigning = 1u << 2,  // the component sits in the form designer
    csDestroying = 1u << 3,
};

// Lets a class stream data that is not a published property (binary blocks in form files).
class TFiler {
public:
    // Takes the block read from the file, and fills the block to write.
    using BinaryReader = std::function<void(const std::vector<std::uint8_t>&)>;
    using BinaryWriter = std::function<void(std::vector<std::uint8_t>&)>;

    virtual ~TFiler() = default;
    // `hasData` tells a writer whether to write the block at all.
    virtual void DefineBinaryProperty(const std::string& name, BinaryReader read, BinaryWriter write, bool hasData) = 0;
};

// Declares a component class's property table: put it first in the class body.
#define QM_COMPONENT(Class)                                                                                            \
public:                                                                                                                \
    static const TClassInfo& StaticClass();                                                                            \
    const TClassInfo& ClassInfo() const override                                                                       \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:

// The base of every component: it has an owner that destroys it, a name unique among its
// owner's components, published properties that form files read and write, and is told
// when a component it refers to goes away (Notification).
class TComponent {
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The class's published properties, and its name ("TQmReport").
    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassInfo().ClassName(); }
    // Whether the class is `className` or derives from it.
    bool InheritsFrom(std::string_view className) const { return ClassInfo().InheritsFrom(className); }

    // The component that destroys this one (null: the caller does).
    TComponent* Owner() const { return FOwner; }
    // The name form files and FindComponent know the component by.
    const std::string& Name() const { return FName; }
    // An identifier (or empty), unique among the owner's components, letter case ignored;
    // raises EInvalidOperation otherwise.
    void SetName(const std::string& value);
    // A number for the host's own use [0].
    std::int64_t Tag() const { return FTag; }
    void SetTag(std::int64_t value) { FTag = value; }

    // The components this one owns, in order of insertion, from 0.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }
    const std::vector<TComponent*>& ComponentList() const { return FComponents; }
    // Owned component by name, letter case ignored; null when there is none.
    TComponent* FindComponent(std::string_view name) const;
    // Makes this component the owner of `component`, or stops owning it (without destroying it).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Destroys every owned component, last created first.
    void DestroyComponents();

    // The TComponentState flags, and each flag alone.
    unsigned ComponentState() const { return FComponentState; }
    bool IsDesigning() const { return FComponentState & csDesigning; }
    bool IsLoading() const { return FComponentState & csLoading; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    // Also marks the owned components, as the form designer does for a form it opens.
    void SetDesigning(bool value, bool includeOwned = true);
    // Used by the form reader around reading this component's properties.
    void SetLoading(bool value);

    // `component` is told (Notification opRemove) when this one is destroyed, whatever
    // their owners. Both sides forget the link when either is destroyed.
    void FreeNotification(TComponent* component);
    // Undoes FreeNotification.
    void RemoveFreeNotification(TComponent* component);

    // Called when `component` is inserted into or removed from this component's owner tree,
    // or when a component this one asked to be told about is destroyed. Overrides clear
    // their references to it and call the base, which passes it on to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);
    // Called once after the component and all its siblings were read from a form file.
    virtual void Loaded();
    // Declares the data the class streams besides its published properties (binary blocks).
    virtual void DefineProperties(TFiler& filer);
    // Form files nest a component inside the one it belongs to (a dataset's fields inside
    // the dataset), while the root owns them all. The reader hands each nested component
    // the one it sits in (the root for the root's own); the writer asks the root's
    // components for their parent (null or the root: written at the top) and writes a
    // component's children inside it. The base has neither.
    virtual void SetParentComponent(TComponent* parent);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual std::vector<TComponent*> GetChildComponents() const { return {}; }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void NotifyAll(TComponent* component, TOperation operation);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::int64_t FTag = 0;
    unsigned FComponentState = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// Class registry for form files: the reader creates components by class name.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(std::string_view className);
std::vector<const TClassInfo*> RegisteredClasses();

// Lists of lines, as the host passes them to GetModels and friends.
using TStrings = std::vector<std::string>;

QMPRINT_PUBLIC_END
