/*
 * Answers dialogs from a queue filled in advance, one entry per request in the order pushed, and
 * falls back to DefaultAnswer once the queue is empty. Answer records every request with its
 * answer; one mutex guards both the queue and the records.
 */
#include "platform/ui/TScriptedAnswerer.h"

#include <algorithm>

void TScriptedAnswerer::Push(TModalResult result)
{
    std::lock_guard lock(mutex_);
    script_.push_back({false, result, false, {}});
}

void TScriptedAnswerer::PushInput(bool ok, std::string value)
{
    std::lock_guard lock(mutex_);
    // The modal result is stored beside ok so that a message meeting this entry can be answered
    // too.
    script_.push_back({true, ok ? mrOk : mrCancel, ok, std::move(value)});
}

std::vector<TScriptedAnswerer::TRecord> TScriptedAnswerer::Requests() const
{
    std::lock_guard lock(mutex_);
    // A copy, so later requests do not change what the caller holds.
    return records_;
}

int TScriptedAnswerer::DefaultedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](const TRecord& record) { return record.Defaulted; }));
}

int TScriptedAnswerer::Pending() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(script_.size());
}

void TScriptedAnswerer::Clear()
{
    std::lock_guard lock(mutex_);
    script_.clear();
    records_.clear();
}

TDialogAnswer TScriptedAnswerer::Answer(const TDialogRequest& request)
{
    std::lock_guard lock(mutex_);
    TRecord record{request, {}, false};
    if (script_.empty()) {
        record.Answer = DefaultAnswer(request);
        record.Defaulted = true;
    } else {
        const TScripted next = std::move(script_.front());
        script_.pop_front();
        if (request.Kind == TDialogKind::InputQuery) {
            // A pushed mrYes therefore cancels an input query: only mrOk confirms.
            record.Answer.Ok = next.IsInput ? next.Ok : next.Result == mrOk;
            record.Answer.Result = record.Answer.Ok ? mrOk : mrCancel;
            record.Answer.Value = next.IsInput && next.Ok ? next.Value : request.Value;
        } else {
            // The result is not checked against the request's buttons, so a script can give one
            // the dialog does not offer.
            record.Answer.Result = next.Result;
        }
    }
    records_.push_back(record);
    return record.Answer;
}
