#include "printers/TQmPrinters.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/store/TRegistry.h"
#include "platform/ui/Dialogs.h"
#include "printers/TLinkWatcher_p.h"

#include <algorithm>
#include <limits>

const TClassInfo& TQmPrinters::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TQmPrinters>("TQmPrinters", &TComponent::StaticClass())
                                       .Enum<TQmSaveMode>("SaveMode", {"smNoSave", "smFile", "smRegistry"},
                                           &TQmPrinters::SaveMode, &TQmPrinters::SetSaveMode, std::nullopt)
                                       .String("SaveTo", &TQmPrinters::SaveTo, &TQmPrinters::SetSaveTo,
                                           std::string("SOFTWARE\\Quorvane\\Printers"))
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmPrinters::StaticClass()), true);

// The key of an smFile list inside its INI file.
const std::string FileKey = "Printers";

std::string ValueName(std::size_t index, const char* field)
{
    return "Printer_" + std::to_string(index) + "_" + field;
}

[[noreturn]] void ListIndexError(int index)
{
    throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

void qmprint::detail::TLinkWatcher::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component)
        FList.RemoveLink(component);
}

TQmPrinters::TQmPrinters(TComponent* AOwner)
    : TPrinterList(AOwner),
      FWatcher(std::make_unique<qmprint::detail::TLinkWatcher>(*this))
{
    // A damaged store must not stop the host's form from being created. The operator is
    // told; the file stays as it is until the user saves a new list, which sets it aside.
    try {
        Load();
    } catch (const std::exception& e) {
        Clear();
        MessageDlg(e.what(), mtError, {mbOK});
    }
}

TQmPrinters::~TQmPrinters()
{
    Clear();
    // Every printer that still names the list forgets it, not only the back-link.
    for (TQmPrinter* printer : LinkedPrinters())
        printer->SetPrinters(nullptr);
    FLinks.clear();
}

void TQmPrinters::Loaded()
{
    if (!IsDesigning()) {
        try {
            Clear();
            Load();
        } catch (const std::exception&) {
            // The form must load even when its printer list cannot be read.
        }
    }
    TComponent::Loaded();
    for (TQmPrinter* printer : LinkedPrinters())
        printer->ApplyPendingPrinterActive();
}

void TQmPrinters::Clear()
{
    FList.clear();
}

void TQmPrinters::AddPrinter(std::unique_ptr<TQmPrn> P)
{
    if (P)
        FList.push_back(std::move(P));
}

std::unique_ptr<TQmPrn> TQmPrinters::DelPrinter(int Index)
{
    if (Index < 0)
        ListIndexError(Index);
    std::unique_ptr<TQmPrn> taken;
    if (Index < GetPrinterCount()) {
        taken = std::move(FList[static_cast<std::size_t>(Index)]);
        FList.erase(FList.begin() + Index);
    }
    try {
        Save();
    } catch (...) {
        // The entry would be lost with the exception: it goes back where it was, so that
        // the list still matches what is stored.
        if (taken)
            FList.insert(FList.begin() + Index, std::move(taken));
        throw;
    }
    return taken;
}

PQmPrn TQmPrinters::GetPrinter(int Index) const
{
    if (Index < 0)
        ListIndexError(Index);
    return Index < GetPrinterCount() ? FList[static_cast<std::size_t>(Index)].get() : nullptr;
}

PQmPrn TQmPrinters::PrinterByName(const std::string& Name) const
{
    for (const auto& entry : FList)
        if (entry->Name == Name)
            return entry.get();
    return nullptr;
}

std::unique_ptr<TRegistry> TQmPrinters::OpenStore() const
{
    switch (FSaveMode) {
    case smRegistry: return std::make_unique<TRegistry>();
    case smFile:
        if (FSaveTo.empty())
            throw EInvalidOperation("SaveTo must name the file of the printer list");
        return std::make_unique<TRegistry>(FSaveTo);
    case smNoSave: break;
    }
    return nullptr;
}

std::string TQmPrinters::StoreKey() const
{
    return FSaveMode == smFile ? FileKey : FSaveTo;
}

void TQmPrinters::Load()
{
    std::unique_ptr<TRegistry> store = OpenStore();
    if (!store) {
        Clear();
        return;
    }
    // Open before clearing: a store that cannot be read must not cost the list in memory.
    const bool exists = store->OpenKeyReadOnly(StoreKey());
    Clear();
    if (!exists)
        return;
    const int count = store->ReadInteger("PrnCount");
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto entry = std::make_unique<TQmPrn>();
        entry->Name = store->ReadString(ValueName(index, "Name"));
        entry->FastModel = store->ReadString(ValueName(index, "FastModel"));
        entry->WinModel = store->ReadString(ValueName(index, "WinModel"));
        entry->FastPort = store->ReadString(ValueName(index, "FastPort"));
        entry->MarginTop = store->ReadInteger(ValueName(index, "MarginTop"));
        entry->MarginBottom = store->ReadInteger(ValueName(index, "MarginBottom"));
        entry->Mode = store->ReadInteger(ValueName(index, "Mode")) != 0 ? pmWindows : pmFast;
        FList.push_back(std::move(entry));
    }
    store->CloseKey();
}

void TQmPrinters::Save()
{
    std::unique_ptr<TRegistry> store = OpenStore();
    if (!store)
        return;
    if (FList.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EWriteError("Too many printers to store");
    // Saving a new list is the user's answer to a damaged store: its bytes are kept beside
    // it, and the new list starts a sound file.
    store->SetDamagedFileAside();
    store->OpenKey(StoreKey(), true);
    store->WriteInteger("PrnCount", static_cast<std::int32_t>(FList.size()));
    for (std::size_t i = 0; i < FList.size(); ++i) {
        const TQmPrn& entry = *FList[i];
        store->WriteString(ValueName(i, "Name"), entry.Name);
        store->WriteString(ValueName(i, "FastModel"), entry.FastModel);
        store->WriteString(ValueName(i, "WinModel"), entry.WinModel);
        store->WriteString(ValueName(i, "FastPort"), entry.FastPort);
        store->WriteInteger(ValueName(i, "MarginTop"), entry.MarginTop);
        store->WriteInteger(ValueName(i, "MarginBottom"), entry.MarginBottom);
        store->WriteInteger(ValueName(i, "Mode"), entry.Mode == pmWindows ? 1 : 0);
    }
    store->CloseKey();
}

void TQmPrinters::AddLink(TQmPrinter* printer)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), printer), FLinks.end());
    FLinks.push_back(printer);
    FWatcher->FreeNotification(printer);
}

void TQmPrinters::RemoveLink(TComponent* printer)
{
    auto it = std::find_if(
        FLinks.begin(), FLinks.end(), [printer](TQmPrinter* p) { return static_cast<TComponent*>(p) == printer; });
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    FWatcher->RemoveFreeNotification(printer);
}

std::vector<TQmPrinter*> TQmPrinters::LinkedPrinters() const
{
    // A printer may have dropped the list without telling it (the list was taken off its
    // owner); only those that still name it count.
    std::vector<TQmPrinter*> out;
    for (TQmPrinter* printer : FLinks)
        if (printer->Printers() == this)
            out.push_back(printer);
    return out;
}

TQmPrinter* TQmPrinters::LinkedPrinter() const
{
    for (auto it = FLinks.rbegin(); it != FLinks.rend(); ++it)
        if ((*it)->Printers() == this)
            return *it;
    return nullptr;
}
