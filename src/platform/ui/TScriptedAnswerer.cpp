/*
 * Plays queued answers first in, first out, and falls back to DefaultAnswer() once the queue is
 * empty. Push and PushInput fill the queue; Answer takes one entry per request and adds the
 * request with its reply to the record that Requests and DefaultedCount read. One mutex guards
 * both queue and record, so a count never sees a half-finished answer.
 */
#include "platform/ui/TScriptedAnswerer.h"

#include <algorithm>

void TScriptedAnswerer::Push(TModalResult result)
{
    std::lock_guard lock(FMutex);
    FScript.push_back({false, result, false, {}});
}

void TScriptedAnswerer::PushInput(bool ok, std::string value)
{
    std::lock_guard lock(FMutex);
    FScript.push_back({true, ok ? mrOk : mrCancel, ok, std::move(value)});
}

std::vector<TScriptedAnswerer::TRecord> TScriptedAnswerer::Requests() const
{
    // The copy is made under the lock, so the caller can walk it while further requests are
    // recorded.
    std::lock_guard lock(FMutex);
    return FRecords;
}

int TScriptedAnswerer::DefaultedCount() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(
        std::count_if(FRecords.begin(), FRecords.end(), [](const TRecord& record) { return record.Defaulted; }));
}

int TScriptedAnswerer::Pending() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(FScript.size());
}

void TScriptedAnswerer::Clear()
{
    std::lock_guard lock(FMutex);
    FScript.clear();
    FRecords.clear();
}

TDialogAnswer TScriptedAnswerer::Answer(const TDialogRequest& request)
{
    std::lock_guard lock(FMutex);
    TRecord record{request, {}, false};
    if (FScript.empty()) {
        record.Answer = DefaultAnswer(request);
        record.Defaulted = true;
    } else {
        const TScripted next = std::move(FScript.front());
        FScript.pop_front();
        if (request.Kind == TDialogKind::InputQuery) {
            record.Answer.Ok = next.IsInput ? next.Ok : next.Result == mrOk;
            record.Answer.Result = record.Answer.Ok ? mrOk : mrCancel;
            // A cancelled query hands back its initial value; a text queued with PushInput(false,
            // ...) is dropped.
            record.Answer.Value = next.IsInput && next.Ok ? next.Value : request.Value;
        } else {
            record.Answer.Result = next.Result;
        }
    }
    FRecords.push_back(record);
    return record.Answer;
}
