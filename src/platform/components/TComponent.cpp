/*
 * Implements the ownership tree that components live in, the links by which they hear of each
 * other's destruction, and the lookup of classes and their properties. An owner keeps its
 * components in a list, and inserting, removing or destroying one goes through Notification, which
 * hands the news down the tree. FreeNotification links are held on both sides, so that either end
 * can undo them when it goes. Class tables are chained from derived to base, and a registry
 * guarded by a mutex finds them by name for the form reader.
 */
#include "platform/components/TComponent.h"

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Accepts ASCII letters, digits and underscores, with no digit in front: Button_1 passes, 1Button
// does not. Empty text fails here, so SetName tests for it separately.
bool IsIdentifier(std::string_view s)
{
    if (s.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(s[0]))
        return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// Maps lower-case names to class tables it does not own, so a registered table must outlive every
// lookup. The mutex guards the map.
struct Registry {
    std::mutex mutex;
    std::map<std::string, const TClassInfo*, std::less<>> byLowerName;
};

// Built on first use, so that classes can register from static initialisers whatever order the
// source files are initialised in.
Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

// With a default of 0, a current value of 0 is not stored and 5 is. A property without a default
// is stored unless the earlier tests rule it out.
bool TPropInfo::IsStored(const TComponent& c) const
{
    if (IsReadOnly())
        return false;
    if (stored && !stored(c))
        return false;
    if (!defaultValue)
        return true;
    return get(c) != *defaultValue;
}

// Lists base class properties before the class's own. The pointers lead into the class tables and
// are valid only as long as those are.
std::vector<const TPropInfo*> TClassInfo::AllProperties() const
{
    std::vector<const TPropInfo*> out;
    if (FParent)
        out = FParent->AllProperties();
    for (const auto& p : FProperties)
        out.push_back(&p);
    return out;
}

// Searches from the most derived class up, so a property declared again in a derived class hides
// the base's, although AllProperties lists both.
const TPropInfo* TClassInfo::FindProperty(std::string_view name) const
{
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (const auto& p : c->FProperties)
            if (SameText(p.name, name))
                return &p;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &other)
            return true;
    return false;
}

bool TClassInfo::InheritsFrom(std::string_view className) const
{
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (SameText(c->FClassName, className))
            return true;
    return false;
}

const TClassInfo& TComponent::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TComponent>("TComponent", nullptr)
                                       .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
                                       .Build();
    return info;
}

// The owner is notified while only the base part exists, so code reacting to opInsert must not
// rely on the derived class yet.
TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    // Tell everyone who asked; they drop their references and their side of the link.
    while (!FFreeNotifies.empty()) {
        // The link is cut on both sides before the call, and the list is read afresh each round,
        // because the peer may change it in its Notification.
        TComponent* peer = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = peer->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        peer->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::SetName(const std::string& value)
{
    if (value == FName)
        return;
    // Both checks come before the assignment, so a refused name leaves the old one. An empty name
    // is exempt from them, and a change of letter case alone finds this component itself and
    // passes.
    if (!value.empty() && !IsIdentifier(value))
        throw EInvalidOperation("'" + value + "' is not a valid component name");
    if (!value.empty() && FOwner) {
        TComponent* other = FOwner->FindComponent(value);
        if (other && other != this)
            throw EInvalidOperation("A component named " + value + " already exists");
    }
    FName = value;
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->FOwner == this)
        return;
    // Checked before the old owner lets go, so a name clash leaves the component where it was.
    if (!component->FName.empty() && FindComponent(component->FName))
        throw EInvalidOperation("A component named " + component->FName + " already exists");
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    Insert(component);
    if (FComponentState & csDesigning)
        component->SetDesigning(true);
    NotifyAll(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->FOwner != this)
        return;
    // Announced while the component is still in the list; Notification skips it when passing the
    // news on.
    NotifyAll(component, opRemove);
    Remove(component);
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        // Taken off the list first, so that the child's destructor finds no owner and does not
        // call back into RemoveComponent.
        Remove(last);
        // The child no longer has an owner, so tell the siblings here: their references to it
        // must go even while this owner is itself being destroyed.
        NotifyAll(last, opRemove);
        delete last;
    }
}

void TComponent::Insert(TComponent* component)
{
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::Remove(TComponent* component)
{
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
    component->FOwner = nullptr;
}

void TComponent::NotifyAll(TComponent* component, TOperation operation)
{
    // The owner hears first, then passes it on to its components (base Notification).
    Notification(component, operation);
}

void TComponent::SetDesigning(bool value, bool includeOwned)
{
    if (value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    if (includeOwned)
        for (TComponent* c : FComponents)
            c->SetDesigning(value, true);
}

void TComponent::SetLoading(bool value)
{
    if (value)
        FComponentState |= csLoading | csReading;
    else
        FComponentState &= ~(csLoading | csReading);
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Links are added and removed on both sides together, so looking at one side is enough to
    // avoid duplicates.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Copy: a component told here may remove others (or itself) in response.
    const std::vector<TComponent*> owned = FComponents;
    // The second search compares pointers only, so a component destroyed since the copy was made
    // is skipped without being touched.
    for (TComponent* c : owned)
        if (c != component && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(component, operation);
}

void TComponent::Loaded()
{
    SetLoading(false);
}

void TComponent::DefineProperties(TFiler&) {}

void RegisterClass(const TClassInfo& info)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering another class under the same name, letter case ignored, replaces the earlier
    // entry.
    r.byLowerName[LowerCase(info.ClassName())] = &info;
}

const TClassInfo* FindClass(std::string_view className)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byLowerName.find(LowerCase(className));
    return it == r.byLowerName.end() ? nullptr : it->second;
}

std::vector<const TClassInfo*> RegisteredClasses()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Filled in order of lower-case name, as a copy the caller can use after the lock is released.
    std::vector<const TClassInfo*> out;
    for (const auto& [name, info] : r.byLowerName)
        out.push_back(info);
    return out;
}
