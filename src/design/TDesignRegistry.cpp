/*
 * Keeps palette pages and editor registrations in vectors and answers lookups by scanning them.
 * Registrations are logged in FRegistrations as they are made, while the entries with their
 * factories go into separate lists. A lookup drops the entries that do not apply, ranks the rest
 * by how specific they are and runs the winner's factory, or makes a default editor when none is
 * left. Class infos are held as bare pointers, so they must outlive their registrations.
 */
#include "design/TDesignRegistry.h"

#include "platform/text/Utf8.h"

#include <algorithm>

namespace {

// Counts the classes from `info` up to its root: null gives 0, a root 1, its child 2. The lookups
// use this as nearness, which works because the classes they compare are all ancestors of one
// component class.
int Depth(const TClassInfo* info)
{
    int depth = 0;
    for (; info; info = info->Parent())
        ++depth;
    return depth;
}

}  // namespace

void TDesignRegistry::RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes)
{
    auto page = std::find_if(
        FPages.begin(), FPages.end(), [&](const TPalettePage& p) { return SameText(p.Name, Page); });
    // insert can reallocate FPages, so `page` takes the iterator it returns. The loop below adds
    // no page, which keeps that iterator valid.
    if (page == FPages.end())
        page = FPages.insert(FPages.end(), TPalettePage{Page, {}});
    for (const TClassInfo* info : Classes) {
        TRegistration call;
        call.Kind = TRegistration::Components;
        call.Page = Page;
        call.ClassName = info->ClassName();
        FRegistrations.push_back(std::move(call));
        // The search covers every page, so a class registered again for a second page stays on its
        // first one, though the call above is still logged.
        const bool placed = std::any_of(FPages.begin(), FPages.end(), [&](const TPalettePage& p) {
            return std::find(p.Classes.begin(), p.Classes.end(), info) != p.Classes.end();
        });
        if (!placed)
            page->Classes.push_back(info);
    }
}

void TDesignRegistry::RegisterPropertyEditor(const std::string& PropertyType, const TClassInfo* ComponentClass,
    const std::string& PropertyName, const std::string& EditorName, TPropertyEditorFactory Factory)
{
    TPropertyEntry entry;
    entry.Call.Kind = TRegistration::PropertyEditor;
    entry.Call.PropertyType = PropertyType;
    entry.Call.ClassName = ComponentClass ? ComponentClass->ClassName() : std::string();
    entry.Call.PropertyName = PropertyName;
    entry.Call.EditorName = EditorName;
    entry.Class = ComponentClass;
    entry.Factory = std::move(Factory);
    // The log takes its copy before the next line moves the entry away.
    FRegistrations.push_back(entry.Call);
    FPropertyEditors.push_back(std::move(entry));
}

void TDesignRegistry::RegisterComponentEditor(
    const TClassInfo& ComponentClass, const std::string& EditorName, TComponentEditorFactory Factory)
{
    TRegistration call;
    call.Kind = TRegistration::ComponentEditor;
    call.ClassName = ComponentClass.ClassName();
    call.EditorName = EditorName;
    FRegistrations.push_back(std::move(call));
    FComponentEditors.push_back({&ComponentClass, EditorName, std::move(Factory)});
}

const TPalettePage* TDesignRegistry::FindPage(const std::string& Name) const
{
    for (const TPalettePage& page : FPages)
        if (SameText(page.Name, Name))
            return &page;
    return nullptr;
}

const TDesignRegistry::TPropertyEntry* TDesignRegistry::FindPropertyEntry(
    const TClassInfo& ComponentClass, const TPropInfo& Prop) const
{
    const std::string type = PropertyTypeName(Prop);
    const TPropertyEntry* best = nullptr;
    std::pair<bool, int> bestRank{false, -1};
    for (const TPropertyEntry& entry : FPropertyEditors) {
        if (!SameText(entry.Call.PropertyType, type))
            continue;
        if (entry.Class && !ComponentClass.InheritsFrom(*entry.Class))
            continue;
        if (!entry.Call.PropertyName.empty() && !SameText(entry.Call.PropertyName, Prop.name))
            continue;
        // Pairs compare the name flag first and the depth second: a named entry for a class at
        // depth 2, {true, 2}, beats an unnamed one at depth 5, {false, 5}. An entry for any class
        // has depth 0. With >= a tie goes to the later entry.
        const std::pair<bool, int> rank{!entry.Call.PropertyName.empty(), Depth(entry.Class)};
        if (!best || rank >= bestRank) {
            best = &entry;
            bestRank = rank;
        }
    }
    return best;
}

std::unique_ptr<TPropertyEditor> TDesignRegistry::GetPropertyEditor(
    TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop) const
{
    // front() needs an element, so an empty list skips the lookup and goes on to the kind's
    // editor, whose constructor throws EInvalidOperation.
    const TPropertyEntry* entry = Components.empty() ? nullptr
                                                     : FindPropertyEntry(Components.front()->ClassInfo(), Prop);
    if (entry)
        return entry->Factory(Designer, std::move(Components), Prop);
    return CreateKindPropertyEditor(Designer, std::move(Components), Prop);
}

std::string TDesignRegistry::PropertyEditorName(const TClassInfo& ComponentClass, const TPropInfo& Prop) const
{
    const TPropertyEntry* entry = FindPropertyEntry(ComponentClass, Prop);
    return entry ? entry->Call.EditorName : std::string();
}

const TDesignRegistry::TComponentEntry* TDesignRegistry::FindComponentEntry(const TClassInfo& ComponentClass) const
{
    const TComponentEntry* best = nullptr;
    int bestDepth = -1;
    // Two matching entries of equal depth are for the same class, so >= lets the later
    // registration win.
    for (const TComponentEntry& entry : FComponentEditors)
        if (ComponentClass.InheritsFrom(*entry.Class) && Depth(entry.Class) >= bestDepth) {
            best = &entry;
            bestDepth = Depth(entry.Class);
        }
    return best;
}

std::unique_ptr<TComponentEditor> TDesignRegistry::GetComponentEditor(
    TComponent& Component, TFormDesigner* Designer) const
{
    if (const TComponentEntry* entry = FindComponentEntry(Component.ClassInfo()))
        return entry->Factory(Component, Designer);
    return std::make_unique<TComponentEditor>(Component, Designer);
}

std::string TDesignRegistry::ComponentEditorName(const TClassInfo& ComponentClass) const
{
    const TComponentEntry* entry = FindComponentEntry(ComponentClass);
    return entry ? entry->EditorName : std::string();
}

void TDesignRegistry::Clear()
{
    FPages.clear();
    FRegistrations.clear();
    FPropertyEditors.clear();
    FComponentEditors.clear();
}

TDesignRegistry& DesignRegistry()
{
    // Built on the first call, so registrations made during static initialization find it ready.
    static TDesignRegistry registry;
    return registry;
}

void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes)
{
    DesignRegistry().RegisterComponents(Page, Classes);
}
