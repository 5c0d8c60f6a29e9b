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

bool ShowMessage(const char* text, const char* caption, MessageIcon icon) {
    if (!AllowWindowRequest(WindowRequest::CreateOther, kOtherWindow)) return false;
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    if (gPresenter) return gPresenter(t, c, icon);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    return true;
}

} // namespace plat
