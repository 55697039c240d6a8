#pragma once

// The list of named printer configurations a TQmPrinter can be linked to (its Printers
// property). Choosing an entry there (PrinterActive) makes the printer take over the
// entry's model, port, system printer, margins and mode.
//
// The list is read when the component is created (from the default key) and again in
// Loaded, once a form file has set SaveMode and SaveTo. Only DelPrinter and closing the
// Config window save by themselves; AddPrinter and ConfigPrinter change memory only.

#include "engine/TPrinterList.h"
#include "platform/core/Export.h"
#include "printers/TQmPrn.h"

#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TQmPrinter;
class TRegistry;
class QListWidget;

namespace qmprint::detail {
class TLinkWatcher;
}

class TQmPrinters : public TPrinterList {
    QM_COMPONENT(TQmPrinters)
public:
    // Reads the list from the default key. A store that cannot be read or is damaged
    // starts the list empty and shows the read error as an error message; nothing is
    // written over the file until Save, which keeps a damaged file beside the new one as
    // "<file>.damaged".
    explicit TQmPrinters(TComponent* AOwner);
    // Unlinks every TQmPrinter still linked to the list.
    ~TQmPrinters() override;

    // Outside the form designer, reads the list again from the store the form chose (any
    // error leaves the list empty), then applies the PrinterActive of every printer linked.
    void Loaded() override;

    // Default smRegistry, always written to form files.
    TQmSaveMode SaveMode() const { return FSaveMode; }
    void SetSaveMode(TQmSaveMode Value) { FSaveMode = Value; }
    // Default "SOFTWARE\Quorvane\Printers": the key under the current user (smRegistry), or
    // the INI file's path (smFile).
    const std::string& SaveTo() const { return FSaveTo; }
    void SetSaveTo(const std::string& Value) { FSaveTo = Value; }

    // Removes every entry.
    void Clear();
    // Appends P; the list owns it.
    void AddPrinter(std::unique_ptr<TQmPrn> P);
    // Takes the entry at Index out of the list and hands it back (nothing when Index is at
    // or beyond the count), then saves in every case. A negative Index raises
    // EInvalidOperation; when the save fails the entry is put back and the error raised.
    std::unique_ptr<TQmPrn> DelPrinter(int Index);
    // Null when Index is at or beyond the count; a negative Index raises EInvalidOperation.
    PQmPrn GetPrinter(int Index) const override;
    // The number of entries.
    int GetPrinterCount() const override { return static_cast<int>(FList.size()); }
    // The first entry named exactly Name (letter case counts), or null.
    PQmPrn PrinterByName(const std::string& Name) const;

    // Replaces the list by the stored one. A store that cannot be read or is damaged raises
    // EReadError and leaves the list as it was. A stored count or number that is missing
    // or not an integer raises EReadError after the entries read before it.
    void Load();
    // Stores the whole list in one step; stale values of higher indexes stay (the count
    // decides). Raises EReadError / EWriteError when the store cannot be read or written.
    void Save();

    // The list window. Without a linked TQmPrinter only the message "You must link the
    // QmPrinters component with a QmPrinter component." is shown. Saves when it closes.
    void Config();
    // The Add, Properties and Delete buttons of the list window; they act on the window's
    // list while Config runs.
    void AddClick();
    void EditClick();
    void DelClick();
    // The entry window for the entry at Index, without the list window; saves nothing.
    void ConfigPrinter(int Index) override;

    // The printer that most recently linked this list and still does (the back-link), or
    // null.
    TQmPrinter* LinkedPrinter() const;
    // Every printer linked to the list, in the order they linked it.
    std::vector<TQmPrinter*> LinkedPrinters() const;

    void AddLink(TQmPrinter* printer) override;
    void RemoveLink(TComponent* printer) override;

private:
    friend class qmprint::detail::TLinkWatcher;

    // The store of SaveMode and the key in it; null for smNoSave.
    std::unique_ptr<TRegistry> OpenStore() const;
    std::string StoreKey() const;

    TQmSaveMode FSaveMode = smRegistry;
    std::string FSaveTo = "SOFTWARE\\Quorvane\\Printers";
    std::vector<std::unique_ptr<TQmPrn>> FList;
    // Printers whose Printers property names this list, oldest link first; the last one is
    // the back-link. The watcher hears of a printer's destruction whatever owns the two.
    std::vector<TQmPrinter*> FLinks;
    std::unique_ptr<qmprint::detail::TLinkWatcher> FWatcher;
    QListWidget* FEntryList = nullptr;  // the list window's list while Config runs
};

QMPRINT_PUBLIC_END
