/*
 * Routes a question to the installed handler, else to the presenter, else to the default answer
 * carried by the request itself. The two callbacks are shared by all threads and guarded by
 * gMutex, which is held just long enough to swap or copy them.
 */
#include "platform/ModalHook.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
ModalHandler gHandler;
ModalHandler gPresenter;

const char* KindName(ModalRequest::Kind kind) {
    switch (kind) {
    case ModalRequest::Kind::MessageBox: return "message box";
    case ModalRequest::Kind::OpenFile: return "open file";
    case ModalRequest::Kind::SaveFile: return "save file";
    case ModalRequest::Kind::ChooseFolder: return "choose folder";
    case ModalRequest::Kind::ChooseColor: return "choose colour";
    case ModalRequest::Kind::Dialog: return "dialog";
    case ModalRequest::Kind::EnterString: return "enter a string";
    }
    return "question";
}

} // namespace

ModalHandler SetModalHandler(ModalHandler handler) {
    std::lock_guard lock(gMutex);
    // After the swap the parameter holds the previous handler, so the caller can put it back
    // later.
    std::swap(gHandler, handler);
    return handler;
}

ModalHandler SetModalPresenter(ModalHandler presenter) {
    std::lock_guard lock(gMutex);
    std::swap(gPresenter, presenter);
    return presenter;
}

ModalAnswer AskModal(const ModalRequest& request) {
    // A copy, so the callback stays alive while it runs even if another thread replaces it
    // meanwhile.
    ModalHandler chosen;
    {
        std::lock_guard lock(gMutex);
        chosen = gHandler ? gHandler : gPresenter;
    }
    // Called outside the lock: the answer may itself ask another question.
    if (chosen)
        return chosen(request);
    std::fprintf(stderr, "[%s] %s: %s (answered %d)\n", KindName(request.kind), request.caption.c_str(),
                 request.text.c_str(), request.defaultResult);
    ModalAnswer answer;
    answer.result = request.defaultResult;
    // With no callback, the initial path and colour come back as the answer's text and colour.
    answer.text = request.path;
    answer.color = request.color;
    return answer;
}

} // namespace platform
