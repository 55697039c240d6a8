/*
 * Describes the test component to the form reader and writer and registers its class, so that the
 * reader can create one by name. SetLink and Notification work as a pair: the first asks the
 * linked gadget to announce its end, the second then clears the pointer. Loaded notes the state it
 * was called in for the tests to inspect, and DefineProperties streams the byte block that the
 * class table does not list.
 */
#include "Gadget.h"

#include "platform/core/Exceptions.h"

const TClassInfo& TGadget::StaticClass()
{
    // Built on the first call and kept. The last argument is the default at which a property is
    // not written, so it must equal the member's initial value: a property left out would
    // otherwise read back differently. Serial has none and Version has no setter.
    static const TClassInfo info = TClassBuilder<TGadget>("TGadget", &TComponent::StaticClass())
                                       .Integer("Count", &TGadget::Count, &TGadget::SetCount, 0)
                                       .Bool(
                                           "Enabled", &TGadget::Enabled, [](TGadget& g, bool v) { g.Enabled = v; },
                                           true)
                                       .Float(
                                           "Ratio", &TGadget::Ratio, [](TGadget& g, double v) { g.Ratio = v; }, 0.5)
                                       .String("Label", &TGadget::Label,
                                           [](TGadget& g, const std::string& v) { g.Label = v; })
                                       .Enum<TShade>(
                                           "Shade", {"shNone", "shLight", "shDark"}, &TGadget::Shade,
                                           [](TGadget& g, TShade v) { g.Shade = v; }, shNone)
                                       .Set<std::int64_t>(
                                           "Flags", {"gfRed", "gfGreen", "gfBlue"}, &TGadget::Flags,
                                           [](TGadget& g, std::int64_t v) { g.Flags = v; }, 1 << gfGreen)
                                       .Reference<TGadget>("Link", &TGadget::Link, &TGadget::SetLink)
                                       .Event("OnPing", &TGadget::OnPing)
                                       .Integer(
                                           "Serial", &TGadget::Serial, [](TGadget& g, int v) { g.Serial = v; },
                                           std::nullopt)
                                       .Integer("Version", &TGadget::Version, nullptr, 0)
                                       .Build();
    return info;
}

namespace {
// The comma expression makes the registration run while statics are initialised, before any test.
const bool registered = (RegisterClass(TGadget::StaticClass()), true);
}

void TGadget::SetCount(int value)
{
    // Checked before the assignment, so a refused value leaves the old count.
    if (value < 0)
        throw EInvalidOperation("Count must not be negative");
    FCount = value;
}

void TGadget::SetLink(TGadget* value)
{
    // The old link is released first, or its end would still be announced here. Null just clears
    // the link.
    if (FLink)
        FLink->RemoveFreeNotification(this);
    FLink = value;
    if (FLink)
        FLink->FreeNotification(this);
}

void TGadget::Loaded()
{
    // Read before the inherited Loaded, which may end the loading state.
    LoadingWhenLoaded = IsLoading();
    TComponent::Loaded();
    ++LoadedCalls;
    LinkWhenLoaded = FLink;
    LoadOrder.push_back(Name());
}

void TGadget::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FLink)
        FLink = nullptr;
}

void TGadget::DefineProperties(TFiler& filer)
{
    filer.DefineBinaryProperty(
        "Blob",
        [this](const std::vector<std::uint8_t>& data) {
            // The empty check guards front(), and refused data leaves Blob untouched.
            if (!data.empty() && data.front() == 0xFF)
                throw EReadError("Blob data is damaged");
            Blob = data;
        },
        [this](std::vector<std::uint8_t>& data) { data = Blob; }, !Blob.empty());
}
