#pragma once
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

} // namespace plat
