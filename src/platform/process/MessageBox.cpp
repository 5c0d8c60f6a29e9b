/*
 * Routes message boxes and failure boxes to two separately set presenters, and wraps long text for
 * them. ShowMessage asks the window policy first, so a refused text reaches neither presenter nor
 * stderr; without a presenter it prints to stderr and returns true. ShowFailure skips the policy
 * and does nothing when no presenter is set.
 */
#include "platform/process/MessageBox.h"

#include <cstdio>

#include "platform/window/Window.h"

namespace plat {

static MessagePresenter gPresenter;
static FailurePresenter gFailurePresenter;

void SetFailurePresenter(FailurePresenter presenter) {
    gFailurePresenter = std::move(presenter);
}

void ShowFailure(const std::string& text, const std::string& caption) {
    if (gFailurePresenter) gFailurePresenter(text, caption);
}

void SetMessagePresenter(MessagePresenter presenter) {
    gPresenter = std::move(presenter);
}

std::string WrapMessageText(const std::string& text, size_t columns) {
    if (columns == 0) return text;
    std::string wrapped;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        // One line of the text, broken into pieces that fit.
        size_t at = lineStart;
        while (lineEnd - at > columns) {
            // The search starts one past the last column because the blank itself is dropped: with
            // 5 columns, "hello world" breaks at index 5 into "hello" and "world". A blank at or
            // before the piece's start is not used, since it would give an empty piece and no
            // progress.
            const size_t blank = text.rfind(' ', at + columns);
            if (blank != std::string::npos && blank > at) {
                wrapped.append(text, at, blank - at);
                at = blank + 1;
            } else {
                // No usable blank, so the word is cut at the column limit and no character is
                // lost.
                wrapped.append(text, at, columns);
                at += columns;
            }
            wrapped += '\n';
        }
        wrapped.append(text, at, lineEnd - at);
        if (lineEnd == text.size()) break;
        wrapped += '\n';
        lineStart = lineEnd + 1;
    }
    return wrapped;
}

bool ShowMessage(const char* text, const char* caption, MessageIcon icon) {
    if (!AllowWindowRequest(WindowRequest::CreateOther, kOtherWindow)) return false;
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    if (gPresenter) return gPresenter(t, c, icon);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    return true;
}

} // namespace plat
