/*
 * Turns a set of dialog buttons into a list, and each button into its modal result and its
 * caption.
 */
#include "platform/ui/DialogTypes.h"

std::vector<TMsgDlgBtn> TMsgDlgButtons::Members() const
{
    std::vector<TMsgDlgBtn> members;
    // The walk relies on mbYes being the first enumerator, mbHelp the last, and no gaps between
    // them.
    for (int button = mbYes; button <= mbHelp; ++button)
        if (Contains(static_cast<TMsgDlgBtn>(button)))
            members.push_back(static_cast<TMsgDlgBtn>(button));
    return members;
}

TModalResult ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    }
    return mrNone;
}

// An ampersand marks the letter after it, so mbNoToAll has O while mbNo has N. A value outside the
// enumeration gives an empty text.
std::string MsgDlgButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
    }
    return {};
}
