#pragma once

// Page navigation of the preview window apart from any widget: which page an operation
// goes to, which buttons are enabled on a page, what the go-to dialog accepts, the keys
// of the controls, and the page texts. Pages count from 1, at full width.

#include <QKeyEvent>

#include <cstddef>
#include <optional>
#include <string>

namespace qmprint::detail {

enum class TNavigation { First, Prior, Next, Last };

struct TNavigationButtons {
    bool First = false;
    bool Prior = false;
    bool Next = false;
    bool Last = false;
    bool PrintPage = false;
    friend bool operator==(const TNavigationButtons&, const TNavigationButtons&) = default;
};

// The buttons as they stand on page `current` of `count`: back while there is a page
// before, forward while there is one after; printing one page means something only when
// the document has more than one.
TNavigationButtons ButtonsOnPage(std::size_t current, std::size_t count);

// The page an operation goes to; nothing when it does not run there.
std::optional<std::size_t> NavigationTarget(TNavigation operation, std::size_t current, std::size_t count);

// The page the go-to dialog's text names; nothing for a text that is not a whole number,
// a number outside 1..count or the page already shown.
std::optional<std::size_t> GoToTarget(const std::string& text, std::size_t current, std::size_t count);

// "01", "12", "123".
std::string PageNumberText(std::size_t page);
// "/ 05".
std::string PageTotalText(std::size_t count);

enum class TPreviewKey { None, Next, Prior, First, Last, ScrollDown, ScrollUp, ScrollRight, ScrollLeft };

struct TKeyDecision {
    TPreviewKey Action = TPreviewKey::None;
    bool Consumed = false;
};

// What a key pressed on a button, spin or printer list does. Keys held with Shift, Ctrl or
// Alt do nothing; a page key whose button is disabled is left to the control.
TKeyDecision DecideKey(int key, Qt::KeyboardModifiers modifiers, const TNavigationButtons& enabled);

}  // namespace qmprint::detail
