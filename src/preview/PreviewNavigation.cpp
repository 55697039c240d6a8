/*
 * Works out page moves, button states, page texts and key actions from its arguments alone,
 * keeping no state. NavigationTarget applies the same tests as ButtonsOnPage, so an enabled
 * direction has a page to go to, and DecideKey takes those button states to decide whether a page
 * key acts. For an empty document, page 1 of 0, every button is off and no operation has a target.
 */
#include "preview/PreviewNavigation_p.h"

#include "platform/text/FormatFloat.h"

#include <charconv>

namespace qmprint::detail {

TNavigationButtons ButtonsOnPage(std::size_t current, std::size_t count)
{
    TNavigationButtons b;
    b.First = b.Prior = current > 1;
    b.Next = b.Last = count > current;
    b.PrintPage = count > 1;
    return b;
}

std::optional<std::size_t> NavigationTarget(TNavigation operation, std::size_t current, std::size_t count)
{
    switch (operation) {
    case TNavigation::First: return current > 1 ? std::optional<std::size_t>(1) : std::nullopt;
    case TNavigation::Prior: return current > 1 ? std::optional<std::size_t>(current - 1) : std::nullopt;
    case TNavigation::Next: return count > current ? std::optional<std::size_t>(current + 1) : std::nullopt;
    case TNavigation::Last: return count > current ? std::optional<std::size_t>(count) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> GoToTarget(const std::string& text, std::size_t current, std::size_t count)
{
    // Blanks around the number are forgiven; anything else reads as 0, which is no page.
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+')
        ++first;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole trimmed text must be the number: " 7 " gives 7, while "7a" stops with `ptr` short
    // of `last`, and a number too long for the type sets `ec`.
    if (ec != std::errc() || ptr != last || value <= 0)
        return std::nullopt;
    // Compared at full width before the cast, so a huge number is refused and not cut down to some
    // valid page.
    const auto page = static_cast<unsigned long long>(value);
    if (page > count || page == current)
        return std::nullopt;
    return static_cast<std::size_t>(page);
}

std::string PageNumberText(std::size_t page)
{
    return FormatFloat("00", static_cast<double>(page));
}

std::string PageTotalText(std::size_t count)
{
    return "/ " + PageNumberText(count);
}

TKeyDecision DecideKey(int key, Qt::KeyboardModifiers modifiers, const TNavigationButtons& enabled)
{
    // The keypad modifier is not in this mask, so the keypad's arrows and page keys work as well.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return {};
    // A disabled direction leaves Consumed false; the arrow keys below are consumed even when the
    // bar is at its end.
    auto page = [](bool on, TPreviewKey action) { return on ? TKeyDecision{action, true} : TKeyDecision{}; };
    switch (key) {
    case Qt::Key_PageDown: return page(enabled.Next, TPreviewKey::Next);
    case Qt::Key_PageUp: return page(enabled.Prior, TPreviewKey::Prior);
    case Qt::Key_Home: return page(enabled.First, TPreviewKey::First);
    case Qt::Key_End: return page(enabled.Last, TPreviewKey::Last);
    case Qt::Key_Down: return {TPreviewKey::ScrollDown, true};
    case Qt::Key_Up: return {TPreviewKey::ScrollUp, true};
    case Qt::Key_Right: return {TPreviewKey::ScrollRight, true};
    case Qt::Key_Left: return {TPreviewKey::ScrollLeft, true};
    default: return {};
    }
}

}  // namespace qmprint::detail
