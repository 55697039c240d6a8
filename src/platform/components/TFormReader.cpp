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

using detail::FormErrorPrefix;
using detail::TFormObject;
using detail::TFormPosition;
using detail::TFormProperty;
using detail::TFormValue;

namespace {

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
    const TFormProperty* source = nullptr;
    const TPropInfo* info = nullptr;    // null: a binary block of DefineProperties
    TPropValue value;                   // the converted value of plain properties
    const std::any* handler = nullptr;  // events
    bool byReference = false;           // a string property given as a reference
    bool ignored = false;               // read and left alone
};

struct PlannedObject {
    const TFormObject* source = nullptr;
    const TClassInfo* cls = nullptr;
    std::size_t parent = 0;  // the object it is nested in (the top object: itself)
    std::vector<PlannedProperty> properties;
    TComponent* instance = nullptr;
    std::unique_ptr<detail::TDefinedProperties> blocks;
};

class Reader {
public:
    Reader(const TFormObject& tree, TComponent* root, const TMethodTable* methods)
        : tree_(tree),
          root_(root),
          methods_(methods)
    {
    }

    TComponent* Run()
    {
        Plan();
        return Build();
    }

private:
    // --- Checking: nothing is changed here ------------------------------------------------

    void Plan()
    {
        AddObject(tree_, true, 0);
        CheckNames();
        for (PlannedObject& object : objects_)
            for (const TFormProperty& property : object.source->properties)
                object.properties.push_back(PlanProperty(object, property));
    }

    void AddObject(const TFormObject& source, bool top, std::size_t parent)
    {
        PlannedObject object;
        object.source = &source;
        object.parent = parent;
        if (top && root_) {
            if (!root_->ClassInfo().InheritsFrom(source.className))
                Fail(source.where,
                    "The form file holds a " + source.className + ", which cannot be read into "
                        + (root_->Name().empty() ? std::string("a ") : root_->Name() + ", a ") + root_->ClassName());
            object.cls = &root_->ClassInfo();
        } else {
            object.cls = FindClass(source.className);
            if (!object.cls)
                Fail(source.where, "Class " + source.className + " not found");
            if (!object.cls->Create())
                Fail(source.where, "Class " + source.className + " cannot be created (it is abstract)");
        }
        const std::size_t self = objects_.size();
        objects_.push_back(std::move(object));
        for (const TFormObject& child : source.children)
            AddObject(child, false, self);
    }

    void CheckNames()
    {
        std::set<std::string> taken;
        if (root_)
            for (const TComponent* c : root_->ComponentList())
                if (!c->Name().empty())
                    taken.insert(LowerCase(c->Name()));
        const TFormObject& top = *objects_.front().source;
        if (root_ && !top.name.empty() && root_->Owner()) {
            const TComponent* other = root_->Owner()->FindComponent(top.name);
            if (other && other != root_)
                Fail(top.where, "Duplicate component name " + top.name);
        }
        topName_ = top.name.empty() && root_ ? root_->Name() : top.name;
        for (const PlannedObject& object : objects_) {
            const std::string& name = object.source == &top ? topName_ : object.source->name;
            if (name.empty())
                continue;
            if (!taken.insert(LowerCase(name)).second)
                Fail(object.source->where, "Duplicate component name " + name);
        }
        names_ = std::move(taken);
    }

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
            if (root_ && &object == &objects_.front())
                CheckBinary(object, property, detail::TDefinedProperties(*root_).Find(property.name));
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
            if (v.kind == TFormValue::Identifier && info.setReference) {
                if (!names_.count(LowerCase(v.text)))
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
            if (!names_.count(LowerCase(v.text)))
                Fail(v.where, "Unknown reference " + v.text + " in " + Describe(object) + "." + info.name);
            break;
        case TPropKind::Event:
            if (v.kind != TFormValue::Identifier)
                Invalid(object, property, "expected a method name, found " + DescribeValue(v));
            planned.handler = methods_ ? methods_->Find(v.text) : nullptr;
            if (!planned.handler)
                Fail(v.where, "Method " + v.text + " not found for event " + Describe(object) + "." + info.name);
            if (info.acceptsHandler && !info.acceptsHandler(*planned.handler))
                Fail(v.where,
                    "Method " + v.text + " does not match the type of event " + Describe(object) + "." + info.name);
            break;
        }
        return planned;
    }

    void CheckBinary(const PlannedObject& object, const TFormProperty& property,
        const detail::TDefinedProperties::Entry* block) const
    {
        if (!block || !block->read)
            Fail(property.where, "Property " + property.name + " does not exist in class " + object.cls->ClassName());
        if (property.value.kind != TFormValue::Binary)
            Invalid(object, property, "expected binary data in { }, found " + DescribeValue(property.value));
    }

    static std::optional<std::size_t> Ordinal(const std::vector<std::string>& names, const std::string& identifier)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (SameText(names[i], identifier))
                return i;
        return std::nullopt;
    }

    [[noreturn]] void Invalid(const PlannedObject& object, const TFormProperty& property, const std::string& why) const
    {
        Fail(property.value.where, "Invalid property value for " + Describe(object) + "." + property.name + ": " + why);
    }

    std::string Describe(const PlannedObject& object) const
    {
        const std::string& name = &object == &objects_.front() ? topName_ : object.source->name;
        return name.empty() ? object.cls->ClassName() : name;
    }

    // --- Building ------------------------------------------------------------------------

    TComponent* Build()
    {
        PlannedObject& top = objects_.front();
        const bool rootWasLoading = root_ && root_->IsLoading();
        try {
            top.instance = root_ ? root_ : Guarded(top, [&] { return top.cls->Create()(nullptr); });
            if (!root_)
                created_ = top.instance;
            top.instance->SetLoading(true);
            if (root_ && top.instance->Name() != topName_)
                Undoable(*root_, [name = root_->Name()](TComponent& c) { c.SetName(name); });
            Guarded(top, [&] { top.instance->SetName(topName_); });
            ApplyProperties(top);
            for (std::size_t i = 1; i < objects_.size(); ++i) {
                PlannedObject& object = objects_[i];
                object.instance = Guarded(object, [&] { return object.cls->Create()(top.instance); });
                if (root_)
                    createdOwned_.push_back(object.instance);
                object.instance->SetLoading(true);
                Guarded(object, [&] { object.instance->SetName(object.source->name); });
                Guarded(object, [&] { object.instance->SetParentComponent(objects_[object.parent].instance); });
                ApplyProperties(object);
            }
            for (PlannedObject& object : objects_)
                FixUpReferences(object);
            for (PlannedObject& object : objects_)
                Guarded(object, [&] { object.instance->Loaded(); });
            for (PlannedObject& object : objects_)
                object.instance->SetLoading(false);
            return top.instance;
        } catch (...) {
            RollBack(rootWasLoading);
            throw;
        }
    }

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
        if (!object.blocks)
            object.blocks = std::make_unique<detail::TDefinedProperties>(c);
        const auto* block = object.blocks->Find(property.name);
        CheckBinary(object, property, block);
        Guarded(object, property, [&] {
            if (block->write) {
                std::vector<std::uint8_t> saved;
                block->write(saved);
                Undoable(c, [read = block->read, saved](TComponent&) { read(saved); });
            }
            block->read(property.value.bytes);
        });
    }

    void FixUpReferences(PlannedObject& object)
    {
        TComponent& top = *objects_.front().instance;
        for (const PlannedProperty& p : object.properties) {
            if (!p.info || (p.info->kind != TPropKind::Reference && !p.byReference))
                continue;
            const TFormValue& v = p.source->value;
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
        if (&changed == root_)
            undo_.push_back(std::move(undo));
    }

    void RollBack(bool rootWasLoading)
    {
        for (auto it = createdOwned_.rbegin(); it != createdOwned_.rend(); ++it)
            delete *it;
        delete created_;
        if (!root_)
            return;
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
            try {
                (*it)(*root_);
            } catch (...) {
                // Putting back an earlier value must not hide the error that made us undo.
            }
        }
        root_->SetLoading(rootWasLoading);
    }

    // Runs host code (constructors, setters, readers, Loaded) on behalf of one object, so that
    // what it raises names the place in the file.
    template <class F>
    std::invoke_result_t<F&> Guarded(PlannedObject& object, F&& f)
    {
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
            return f();
        } catch (const std::exception& e) {
            Fail(where, "Error reading " + Describe(object) + member + ": " + e.what());
        }
    }

    const TFormObject& tree_;
    TComponent* root_;
    const TMethodTable* methods_;
    std::vector<PlannedObject> objects_;  // creation order: the top object first
    std::string topName_;
    std::set<std::string> names_;            // lower-case names a reference may use
    TComponent* created_ = nullptr;          // the top object, when this read created it
    std::vector<TComponent*> createdOwned_;  // components created into a root passed in
    std::vector<std::function<void(TComponent&)>> undo_;
};

}  // namespace

TComponent* TFormReader::Read(std::string_view text, TComponent* root) const
{
    const TFormObject tree = detail::ParseFormText(text);
    return Reader(tree, root, methods_).Run();
}

TComponent* ReadComponentFromText(std::string_view text, TComponent* root, const TMethodTable* methods)
{
    return TFormReader(methods).Read(text, root);
}
