/*
 * Turns the text of a form file into components in two passes over the parsed tree. Planning
 * flattens the nested objects into a list, resolves classes and names, and converts property
 * values before anything is changed. Building then creates the components, applies the planned
 * values, links references once every component exists, and calls Loaded. When building fails, the
 * components created are destroyed and the recorded values of a root passed in are put back.
 */
#include "platform/components/TFormReader.h"

#include "platform/components/FormParser_p.h"
#include "platform/components/TDefinedProperties_p.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <charconv>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

using qmprint::detail::FormErrorPrefix;
using qmprint::detail::TFormObject;
using qmprint::detail::TFormPosition;
using qmprint::detail::TFormProperty;
using qmprint::detail::TFormValue;

namespace {

// Worded to follow "found " in the messages of PlanProperty and CheckBinary.
std::string DescribeValue(const TFormValue& v)
{
    switch (v.kind) {
    case TFormValue::Integer: return "the integer " + v.text;
    case TFormValue::Float: return "the number " + v.text;
    case TFormValue::String: return "a string";
    case TFormValue::Identifier: return "the identifier " + v.text;
    case TFormValue::Set: return "a set";
    case TFormValue::Binary: return "binary data";
    }
    return "a value";
}

[[noreturn]] void Fail(const TFormPosition& where, const std::string& problem)
{
    throw EReadError(FormErrorPrefix(where) + problem);
}

// One property of one object, checked and converted, waiting to be applied.
struct PlannedProperty {
    // Points into the parsed tree, which Read keeps alive until the reader has finished.
    const TFormProperty* source = nullptr;
    const TPropInfo* info = nullptr;    // null: a binary block of DefineProperties
    TPropValue value;                   // the converted value of plain properties
    const std::any* handler = nullptr;  // events
    bool byReference = false;           // a string property given as a reference
    bool ignored = false;               // read and left alone
};

// One object of the file. The parent is an index rather than a pointer because the list may move
// its elements while it grows. The instance stays null until Build reaches the object.
struct PlannedObject {
    const TFormObject* source = nullptr;
    const TClassInfo* cls = nullptr;
    std::size_t parent = 0;  // the object it is nested in (the top object: itself)
    std::vector<PlannedProperty> properties;
    TComponent* instance = nullptr;
    std::unique_ptr<qmprint::detail::TDefinedProperties> blocks;
};

class Reader {
public:
    Reader(const TFormObject& tree, TComponent* root, const TMethodTable* methods)
        : FTree(tree),
          FRoot(root),
          FMethods(methods)
    {
    }

    // Build relies on a finished plan: the list of objects no longer grows, and the names and
    // values have been checked.
    TComponent* Run()
    {
        Plan();
        return Build();
    }

private:
    // --- Checking: nothing is changed here ------------------------------------------------

    void Plan()
    {
        // All objects are listed and all names collected before any property is looked at, because
        // a reference may name a component that comes later in the file.
        AddObject(FTree, true, 0);
        CheckNames();
        for (PlannedObject& object : FObjects)
            for (const TFormProperty& property : object.source->properties)
                object.properties.push_back(PlanProperty(object, property));
    }

    // Adds an object and then its children, depth first, so a parent always has a lower index than
    // what it contains. Form1 holding Panel1 (with Button1 inside) and then Button2 gives indexes
    // 0 to 3 with parents 0, 0, 1 and 0.
    void AddObject(const TFormObject& source, bool top, std::size_t parent)
    {
        PlannedObject object;
        object.source = &source;
        object.parent = parent;
        if (top && FRoot) {
            // The root may be of a class derived from the one in the file. Its actual class is
            // used from here on, so properties are looked up there.
            if (!FRoot->ClassInfo().InheritsFrom(source.className))
                Fail(source.where,
                    "The form file holds a " + source.className + ", which cannot be read into "
                        + (FRoot->Name().empty() ? std::string("a ") : FRoot->Name() + ", a ") + FRoot->ClassName());
            object.cls = &FRoot->ClassInfo();
        } else {
            object.cls = FindClass(source.className);
            if (!object.cls)
                Fail(source.where, "Class " + source.className + " not found");
            // Tests only that the class has a factory; the factory itself is called in Build.
            if (!object.cls->Create())
                Fail(source.where, "Class " + source.className + " cannot be created (it is abstract)");
        }
        // Taken before the push, the size is the index this object is about to get. The children
        // need the index, as their own pushes may move the element.
        const std::size_t self = FObjects.size();
        FObjects.push_back(std::move(object));
        for (const TFormObject& child : source.children)
            AddObject(child, false, self);
    }

    // Gathers every name the finished tree will hold, in lower case, and refuses duplicates:
    // Button1 and button1 clash. The result also decides which references are valid.
    void CheckNames()
    {
        std::set<std::string> taken;
        // Components the root already owns stay in place, so their names are taken, yet may be
        // referred to from the file.
        if (FRoot)
            for (const TComponent* c : FRoot->ComponentList())
                if (!c->Name().empty())
                    taken.insert(LowerCase(c->Name()));
        const TFormObject& top = *FObjects.front().source;
        // SetName would refuse a name used by another component of the root's owner; finding it
        // here fails before anything is changed.
        if (FRoot && !top.name.empty() && FRoot->Owner()) {
            const TComponent* other = FRoot->Owner()->FindComponent(top.name);
            if (other && other != FRoot)
                Fail(top.where, "Duplicate component name " + top.name);
        }
        // A file that leaves the top object unnamed keeps the name of the root passed in.
        FTopName = top.name.empty() && FRoot ? FRoot->Name() : top.name;
        for (const PlannedObject& object : FObjects) {
            const std::string& name = object.source == &top ? FTopName : object.source->name;
            // Unnamed objects are allowed in any number, and no reference can reach them.
            if (name.empty())
                continue;
            if (!taken.insert(LowerCase(name)).second)
                Fail(object.source->where, "Duplicate component name " + name);
        }
        FNames = std::move(taken);
    }

    // Finds the property in the object's class and converts the file's value to the kind declared
    // there. References are checked by name only, since the components they mean may not exist
    // yet.
    PlannedProperty PlanProperty(PlannedObject& object, const TFormProperty& property)
    {
        PlannedProperty planned;
        planned.source = &property;
        const TFormValue& v = property.value;
        const std::string& className = object.cls->ClassName();
        planned.info = object.cls->FindProperty(property.name);
        // The about entry of the design-time tools carries no data: a form that holds one
        // reads the same where the class publishes none.
        if (!planned.info && SameText(property.name, "About")) {
            planned.ignored = true;
            return planned;
        }
        if (!planned.info) {
            // A binary block of DefineProperties: the root's are known now, those of the
            // components this read creates once they exist.
            if (FRoot && &object == &FObjects.front())
                CheckBinary(object, property, qmprint::detail::TDefinedProperties(*FRoot).Find(property.name));
            return planned;
        }
        const TPropInfo& info = *planned.info;
        if (info.IsReadOnly())
            Fail(property.where, "Property " + info.name + " of class " + className + " is read-only");
        switch (info.kind) {
        case TPropKind::Integer:
            if (v.kind != TFormValue::Integer)
                Invalid(object, property, "expected an integer, found " + DescribeValue(v));
            planned.value = v.integer;
            break;
        case TPropKind::Float: {
            // A whole number is accepted as well. The conversion starts from the text as written,
            // which both kinds of value carry, and does not depend on the locale.
            if (v.kind != TFormValue::Integer && v.kind != TFormValue::Float)
                Invalid(object, property, "expected a number, found " + DescribeValue(v));
            double d = 0;
            std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
            planned.value = d;
            break;
        }
        case TPropKind::Bool:
            if (v.kind == TFormValue::Identifier && SameText(v.text, "True"))
                planned.value = true;
            else if (v.kind == TFormValue::Identifier && SameText(v.text, "False"))
                planned.value = false;
            else
                Invalid(object, property, "expected True or False, found " + DescribeValue(v));
            break;
        case TPropKind::String:
            // Any kind of value is accepted for a placeholder and dropped; an empty string is
            // applied in its place.
            if (info.placeholder) {
                planned.value = std::string();
                break;
            }
            // A string property that can take a reference accepts a component name without quotes.
            // A quoted value still goes through the plain string check below.
            if (v.kind == TFormValue::Identifier && info.setReference) {
                if (!FNames.count(LowerCase(v.text)))
                    Fail(v.where, "Unknown reference " + v.text + " in " + Describe(object) + "." + info.name);
                planned.byReference = true;
                break;
            }
            if (v.kind != TFormValue::String)
                Invalid(object, property, "expected a string, found " + DescribeValue(v));
            planned.value = v.text;
            break;
        case TPropKind::Enum: {
            if (v.kind != TFormValue::Identifier)
                Invalid(object, property, "expected an identifier, found " + DescribeValue(v));
            const auto ordinal = Ordinal(info.names, v.text);
            if (!ordinal)
                Invalid(object, property, v.text + " is not one of its values");
            planned.value = static_cast<std::int64_t>(*ordinal);
            break;
        }
        case TPropKind::Set: {
            if (v.kind != TFormValue::Set)
                Invalid(object, property, "expected a set in [ ], found " + DescribeValue(v));
            std::uint64_t bits = 0;
            for (const std::string& element : v.elements) {
                const auto ordinal = Ordinal(info.names, element);
                // The value has 64 bits, and shifting by 64 or more would be undefined. Elements
                // with ordinals 0 and 2 give 1 | 4 = 5; naming an element twice changes nothing.
                if (!ordinal || *ordinal >= 64)
                    Invalid(object, property, element + " is not one of its elements");
                bits |= std::uint64_t(1) << *ordinal;
            }
            planned.value = static_cast<std::int64_t>(bits);
            break;
        }
        case TPropKind::Reference:
            if (v.kind != TFormValue::Identifier)
                Invalid(object, property, "expected a component name, found " + DescribeValue(v));
            // Only the name is checked here. Whether the property accepts that component is
            // decided in FixUpReferences, once there is an instance to ask about.
            if (!FNames.count(LowerCase(v.text)))
                Fail(v.where, "Unknown reference " + v.text + " in " + Describe(object) + "." + info.name);
            break;
        case TPropKind::Event:
            if (v.kind != TFormValue::Identifier)
                Invalid(object, property, "expected a method name, found " + DescribeValue(v));
            // Without a method table no handler can be found, so any event in the file is an
            // error. The pointer leads to the handler the table returned, which must stay valid
            // until Build has bound it.
            planned.handler = FMethods ? FMethods->Find(v.text) : nullptr;
            if (!planned.handler)
                Fail(v.where, "Method " + v.text + " not found for event " + Describe(object) + "." + info.name);
            if (info.acceptsHandler && !info.acceptsHandler(*planned.handler))
                Fail(v.where,
                    "Method " + v.text + " does not match the type of event " + Describe(object) + "." + info.name);
            break;
        }
        return planned;
    }

    // Used while planning for the root, and again from ApplyBinary for every object, which is the
    // first check for components this read creates.
    void CheckBinary(const PlannedObject& object, const TFormProperty& property,
        const qmprint::detail::TDefinedProperties::Entry* block) const
    {
        if (!block || !block->read)
            Fail(property.where, "Property " + property.name + " does not exist in class " + object.cls->ClassName());
        if (property.value.kind != TFormValue::Binary)
            Invalid(object, property, "expected binary data in { }, found " + DescribeValue(property.value));
    }

    // The position in the list is the value, so the order of the names matters. Letter case is
    // ignored and the first match wins.
    static std::optional<std::size_t> Ordinal(const std::vector<std::string>& names, const std::string& identifier)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (SameText(names[i], identifier))
                return i;
        return std::nullopt;
    }

    // Reports the position of the value, where problems with the property itself are reported at
    // its name.
    [[noreturn]] void Invalid(const PlannedObject& object, const TFormProperty& property, const std::string& why) const
    {
        Fail(property.value.where, "Invalid property value for " + Describe(object) + "." + property.name + ": " + why);
    }

    // Names the object as the user knows it, falling back to the class for an unnamed one. The top
    // object goes by FTopName, which may come from the root instead of the file.
    std::string Describe(const PlannedObject& object) const
    {
        const std::string& name = &object == &FObjects.front() ? FTopName : object.source->name;
        return name.empty() ? object.cls->ClassName() : name;
    }

    // --- Building ------------------------------------------------------------------------

    TComponent* Build()
    {
        PlannedObject& top = FObjects.front();
        // Remembered because a root may be read into while it is already loading, and a failed
        // read must leave that flag as it was.
        const bool rootWasLoading = FRoot && FRoot->IsLoading();
        try {
            top.instance = FRoot ? FRoot : Guarded(top, [&] { return top.cls->Create()(nullptr); });
            // Set only for a top object made here, so that RollBack never deletes a root the
            // caller passed in.
            if (!FRoot)
                FCreated = top.instance;
            // Set before the name and the properties, so that setters can tell from IsLoading that
            // the values come from a file.
            top.instance->SetLoading(true);
            // Recorded before the name changes, so that even a SetName that fails halfway is
            // undone.
            if (FRoot && top.instance->Name() != FTopName)
                Undoable(*FRoot, [name = FRoot->Name()](TComponent& c) { c.SetName(name); });
            Guarded(top, [&] { top.instance->SetName(FTopName); });
            ApplyProperties(top);
            // Follows the order of the plan, so the instance of a parent exists by the time its
            // children ask for it.
            for (std::size_t i = 1; i < FObjects.size(); ++i) {
                PlannedObject& object = FObjects[i];
                // The top object owns every component, however deep it is nested; the nesting is
                // passed on through SetParentComponent.
                object.instance = Guarded(object, [&] { return object.cls->Create()(top.instance); });
                // Needed only with a root passed in. Otherwise these components go with the top
                // object that owns them.
                if (FRoot)
                    FCreatedOwned.push_back(object.instance);
                object.instance->SetLoading(true);
                Guarded(object, [&] { object.instance->SetName(object.source->name); });
                Guarded(object, [&] { object.instance->SetParentComponent(FObjects[object.parent].instance); });
                ApplyProperties(object);
            }
            // References wait until every component exists and has its name, so they may point
            // forwards, backwards or at the top object.
            for (PlannedObject& object : FObjects)
                FixUpReferences(object);
            // Loaded runs only after all properties and references are in place, so an override
            // may look at other components of the file.
            for (PlannedObject& object : FObjects)
                Guarded(object, [&] { object.instance->Loaded(); });
            // The base Loaded clears the flag already; this covers overrides that do not call it.
            for (PlannedObject& object : FObjects)
                object.instance->SetLoading(false);
            return top.instance;
        } catch (...) {
            RollBack(rootWasLoading);
            throw;
        }
    }

    // Applies the plan in the order of the file, except for references, which FixUpReferences sets
    // later. Each old value is recorded before the new one is set, so a setter that fails partway
    // can be undone too.
    void ApplyProperties(PlannedObject& object)
    {
        TComponent& c = *object.instance;
        for (const PlannedProperty& p : object.properties) {
            const TFormProperty& property = *p.source;
            if (p.ignored)
                continue;
            if (!p.info) {
                ApplyBinary(object, property);
                continue;
            }
            const TPropInfo& info = *p.info;
            if (info.kind == TPropKind::Reference || p.byReference)
                continue;  // after the whole file
            Guarded(object, property, [&] {
                if (info.kind == TPropKind::Event) {
                    // An event that cannot save its binding is bound without an undo step.
                    if (info.saveBinding)
                        Undoable(c, info.saveBinding(c));
                    info.bindEvent(c, property.value.text, p.handler);
                } else {
                    Undoable(c, [&info, saved = info.get(c)](TComponent& target) { info.set(target, saved); });
                    info.set(c, p.value);
                }
            });
        }
    }

    void ApplyBinary(PlannedObject& object, const TFormProperty& property)
    {
        TComponent& c = *object.instance;
        // Collected once, when the first block of the object turns up, and kept for the blocks
        // that follow.
        if (!object.blocks)
            object.blocks = std::make_unique<qmprint::detail::TDefinedProperties>(c);
        const auto* block = object.blocks->Find(property.name);
        // Stands outside Guarded because its errors already carry a position and would otherwise
        // get a second prefix.
        CheckBinary(object, property, block);
        Guarded(object, property, [&] {
            // The old content can be had only from a block with a writer; feeding it to the reader
            // later puts it back.
            if (block->write) {
                std::vector<std::uint8_t> saved;
                block->write(saved);
                Undoable(c, [read = block->read, saved](TComponent&) { read(saved); });
            }
            block->read(property.value.bytes);
        });
    }

    // Looks up each reference by name among the finished components, checks that the property
    // accepts the target, and sets it. An event or a plain value is passed over, having been
    // applied before.
    void FixUpReferences(PlannedObject& object)
    {
        TComponent& top = *FObjects.front().instance;
        for (const PlannedProperty& p : object.properties) {
            if (!p.info || (p.info->kind != TPropKind::Reference && !p.byReference))
                continue;
            const TFormValue& v = p.source->value;
            // The top object is not in its own list of components, so its name is compared
            // separately.
            TComponent* target = SameText(v.text, top.Name()) ? &top : top.FindComponent(v.text);
            if (!target)
                Fail(v.where, "Unknown reference " + v.text + " in " + Describe(object) + "." + p.info->name);
            if (p.info->accepts && !p.info->accepts(target))
                Invalid(object, *p.source, v.text + " is a " + target->ClassName() + ", which it cannot refer to");
            const TPropInfo& info = *p.info;
            Guarded(object, *p.source, [&] {
                Undoable(*object.instance,
                    [&info, saved = info.get(*object.instance)](TComponent& c) { info.set(c, saved); });
                if (p.byReference)
                    info.setReference(*object.instance, target);
                else
                    info.set(*object.instance, target);
            });
        }
    }

    // Records how to put back what is about to change on the root; nothing to record for the
    // components this read creates, which are destroyed on failure.
    void Undoable(const TComponent& changed, std::function<void(TComponent&)> undo)
    {
        // Compares addresses, so nothing is recorded when no root was passed in.
        if (&changed == FRoot)
            FUndo.push_back(std::move(undo));
    }

    // The new components go first, while the root is still as the failed read left it; then the
    // root's old values come back. Deleting a null FCreated does nothing.
    void RollBack(bool rootWasLoading)
    {
        for (auto it = FCreatedOwned.rbegin(); it != FCreatedOwned.rend(); ++it)
            delete *it;
        delete FCreated;
        if (!FRoot)
            return;
        // Newest first, so that the oldest value wins: a property changed from 1 to 2 and then to
        // 3 goes back to 2 and then to 1.
        for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it) {
            try {
                (*it)(*FRoot);
            } catch (...) {
                // Putting back an earlier value must not hide the error that made us undo.
            }
        }
        FRoot->SetLoading(rootWasLoading);
    }

    // Runs host code (constructors, setters, readers, Loaded) on behalf of one object, so that
    // what it raises names the place in the file.
    template <class F>
    std::invoke_result_t<F&> Guarded(PlannedObject& object, F&& f)
    {
        // Without a property, the message gives the position of the object and names no member.
        return Guarded(object, object.source->where, std::string(), std::forward<F>(f));
    }
    template <class F>
    std::invoke_result_t<F&> Guarded(PlannedObject& object, const TFormProperty& property, F&& f)
    {
        return Guarded(object, property.where, "." + property.name, std::forward<F>(f));
    }
    template <class F>
    std::invoke_result_t<F&> Guarded(
        PlannedObject& object, const TFormPosition& where, const std::string& member, F&& f)
    {
        try {
            // Passes on whatever the call returns, such as the new component from a factory. An
            // exception not derived from std::exception goes through without a position, but still
            // reaches the rollback in Build.
            return f();
        } catch (const std::exception& e) {
            Fail(where, "Error reading " + Describe(object) + member + ": " + e.what());
        }
    }

    const TFormObject& FTree;
    TComponent* FRoot;
    const TMethodTable* FMethods;
    std::vector<PlannedObject> FObjects;  // creation order: the top object first
    std::string FTopName;
    std::set<std::string> FNames;            // lower-case names a reference may use
    TComponent* FCreated = nullptr;          // the top object, when this read created it
    std::vector<TComponent*> FCreatedOwned;  // components created into a root passed in
    // Each step is run on the root, and only when the read fails.
    std::vector<std::function<void(TComponent&)>> FUndo;
};

}  // namespace

TComponent* TFormReader::Read(std::string_view text, TComponent* root) const
{
    // A syntax error is raised here, before the root is touched. The tree must outlive the reader,
    // which keeps references into it.
    const TFormObject tree = qmprint::detail::ParseFormText(text);
    return Reader(tree, root, FMethods).Run();
}

TComponent* ReadComponentFromText(std::string_view text, TComponent* root, const TMethodTable* methods)
{
    return TFormReader(methods).Read(text, root);
}
