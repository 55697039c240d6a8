#pragma once

// A test component with one property of each kind the form files know, and a count of the
// instances alive, so that a failed read shows any component it left behind.

#include "platform/components/TComponent.h"

#include <cstdint>
#include <string>
#include <vector>

enum TShade : std::uint8_t { shNone, shLight, shDark };
enum TGadgetFlag { gfRed, gfGreen, gfBlue };

class TGadget : public TComponent {
    QM_COMPONENT(TGadget)
public:
    explicit TGadget(TComponent* AOwner) : TComponent(AOwner) { ++Alive; }
    ~TGadget() override { --Alive; }
    static inline int Alive = 0;
    // Names of the gadgets in the order their Loaded ran.
    static inline std::vector<std::string> LoadOrder;

    int Count() const { return FCount; }
    void SetCount(int value);  // refuses negative values
    bool Enabled = true;
    double Ratio = 0.5;
    std::string Label;
    TShade Shade = shNone;
    std::int64_t Flags = 1 << gfGreen;  // a set whose default is not empty
    TGadget* Link() const { return FLink; }
    void SetLink(TGadget* value);
    TEvent<void(TComponent* Sender)> OnPing;
    int Serial = 0;                    // always stored
    int Version() const { return 3; }  // read-only
    // Streamed through DefineProperties; data starting with 0xFF is refused as damaged.
    std::vector<std::uint8_t> Blob;

    // What Loaded saw.
    int LoadedCalls = 0;
    TGadget* LinkWhenLoaded = nullptr;
    bool LoadingWhenLoaded = false;

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefineProperties(TFiler& filer) override;

private:
    int FCount = 0;
    TGadget* FLink = nullptr;
};
