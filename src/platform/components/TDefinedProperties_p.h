#pragma once

// The binary blocks a component declares through DefineProperties, collected so that the
// form reader and writer can look them up by name.

#include "platform/components/TComponent.h"
#include "platform/text/Utf8.h"

#include <string_view>
#include <vector>

namespace qmprint::detail {

class TDefinedProperties : public TFiler {
public:
    struct Entry {
        std::string name;
        BinaryReader read;
        BinaryWriter write;
        bool hasData = false;
    };

    explicit TDefinedProperties(TComponent& component) { component.DefineProperties(*this); }

    void DefineBinaryProperty(const std::string& name, BinaryReader read, BinaryWriter write, bool hasData) override
    {
        FEntries.push_back({name, std::move(read), std::move(write), hasData});
    }

    const std::vector<Entry>& Entries() const { return FEntries; }
    // Letter case ignored, as property names are in form files.
    const Entry* Find(std::string_view name) const
    {
        for (const Entry& e : FEntries)
            if (SameText(e.name, name))
                return &e;
        return nullptr;
    }

private:
    std::vector<Entry> FEntries;
};

}  // namespace qmprint::detail
