#pragma once

// An answerer that plays a script instead of asking anyone: for tests and headless hosts.
// Every request is recorded with the answer it got, so a test can check the exact texts.

#include "platform/core/Export.h"
#include "platform/ui/TDialogAnswerer.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TScriptedAnswerer : public TDialogAnswerer {
public:
    // One dialog asked, and the answer it was given.
    struct TRecord {
        TDialogRequest Request;  // what was asked
        TDialogAnswer Answer;    // what was answered
        bool Defaulted = false;  // the script had run out: DefaultAnswer() was given
    };

    // Queues the modal result of the next dialog. Met by an input query, mrOk confirms it
    // with the value unchanged and any other result cancels it.
    void Push(TModalResult result);
    // Queues the answer of the next input query. Met by a message, ok answers mrOk and
    // !ok mrCancel.
    void PushInput(bool ok, std::string value);

    // Every dialog asked so far, in order.
    std::vector<TRecord> Requests() const;
    // How many requests were answered by default because the script was empty.
    int DefaultedCount() const;
    // Scripted answers not yet used.
    int Pending() const;
    // Forgets the script and the record.
    void Clear();

    TDialogAnswer Answer(const TDialogRequest& request) override;

private:
    struct TScripted {
        bool IsInput = false;
        TModalResult Result = mrNone;
        bool Ok = false;
        std::string Value;
    };

    mutable std::mutex FMutex;
    std::deque<TScripted> FScript;
    std::vector<TRecord> FRecords;
};

QMPRINT_PUBLIC_END
