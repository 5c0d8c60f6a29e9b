#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace plat {

enum class MessageIcon { None, Error, Warning, Information };

// A modal message box with an OK button. Returns false at once, showing nothing, when the window policy
// refuses other windows (a running mission), or when no box can be shown.
bool ShowMessage(const char* text, const char* caption, MessageIcon icon);

// How a box is put on the screen: the headless harness records it, the SDL backend shows a real one.
using MessagePresenter =
    std::function<bool(const std::string& text, const std::string& caption, MessageIcon)>;
void SetMessagePresenter(MessagePresenter presenter);

// The box that tells why the program ends. It is shown whatever the window policy says (the program is
// going anyway) and returns when the user has closed it. With no presenter set nothing is shown: the
// reason is on stderr already.
using FailurePresenter = std::function<void(const std::string& text, const std::string& caption)>;
void SetFailurePresenter(FailurePresenter presenter);
void ShowFailure(const std::string& text, const std::string& caption);

// A box's text as a window shows it: each line broken at its blanks into lines of at most `columns`
// characters (a word longer than that is cut), so that a long reason stays inside the box and the box
// on the screen. The text's own line breaks are kept.
constexpr size_t kMessageBoxColumns = 60;
std::string WrapMessageText(const std::string& text, size_t columns = kMessageBoxColumns);

} // namespace plat
