#pragma once

// The vocabulary of the operator dialogs: message types, buttons and their set, modal
// results, and the flags and answers of the plain message box a spooler uses.

#include "platform/core/Export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons are shown in this order (a message box of Retry and Cancel aside).
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of buttons: MessageDlg("...", mtConfirmation, {mbYes, mbNo}).
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    // The set of `buttons`.
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn button : buttons)
            FBits |= Bit(button);
    }

    // Whether `button` is in the set.
    constexpr bool Contains(TMsgDlgBtn button) const { return (FBits & Bit(button)) != 0; }
    // Whether no button is.
    constexpr bool Empty() const { return FBits == 0; }
    // How many buttons are.
    constexpr int Count() const
    {
        int count = 0;
        for (std::uint32_t bits = FBits; bits != 0; bits &= bits - 1)
            ++count;
        return count;
    }
    // Bit n set for button n.
    constexpr std::uint32_t Bits() const { return FBits; }

    // Adds `button` and returns the set.
    constexpr TMsgDlgButtons& operator<<(TMsgDlgBtn button)
    {
        FBits |= Bit(button);
        return *this;
    }
    // Takes `button` out and returns the set.
    constexpr TMsgDlgButtons& operator>>(TMsgDlgBtn button)
    {
        FBits &= ~Bit(button);
        return *this;
    }
    friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

    // The members in display order (enumeration order).
    std::vector<TMsgDlgBtn> Members() const;

private:
    static constexpr std::uint32_t Bit(TMsgDlgBtn button) { return std::uint32_t{1} << button; }
    std::uint32_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Modal results. The message box answers (IDOK ...) have the same values, so one table of
// buttons serves both kinds of dialog.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

// Flags of MessageBox: one button group (low four bits), one icon, optionally the default
// button. Other bits are accepted and ignored.
inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_OKCANCEL = 0x00000001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr unsigned MB_YESNOCANCEL = 0x00000003;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_RETRYCANCEL = 0x00000005;
inline constexpr unsigned MB_ICONHAND = 0x00000010;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x00000040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_DEFBUTTON1 = 0x00000000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x00000200;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The modal result a button closes its dialog with; mbHelp gives mrNone (there is no help
// system behind it here).
TModalResult ModalResultOf(TMsgDlgBtn button);

// The button's text as the dialogs show it, with its accelerator: "&Yes", "OK", "N&o to All".
std::string MsgDlgButtonCaption(TMsgDlgBtn button);

QMPRINT_PUBLIC_END
