#pragma once

// Tells a TQmPrinters list when a printer linked to it is destroyed. The list itself cannot
// hold that notification: a printer drops its link to a list that is merely taken off its
// owner, and with it the notification, while the list still names the printer.

#include "platform/components/TComponent.h"

class TQmPrinters;

namespace qmprint::detail {

class TLinkWatcher final : public TComponent {
public:
    explicit TLinkWatcher(TQmPrinters& list) : TComponent(nullptr), FList(list) {}
    void Notification(TComponent* component, TOperation operation) override;

private:
    TQmPrinters& FList;
};

}  // namespace qmprint::detail
