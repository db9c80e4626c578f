/*
 * Passes status texts and progress figures to whichever handler is installed. The handler pointers
 * start at functions that drop everything and are never null, so reports need no check.
 */
#include "records/StatusHooks.h"

namespace {

void DropStatusText(int, const char*) {}
void DropProgress(std::uint64_t, std::uint64_t) {}

StatusTextHandler statusHandler = &DropStatusText;
ProgressHandler progressHandler = &DropProgress;

} // namespace

void ShowStatusText(int part, const char* text) {
    // A null text reaches the handler as an empty one.
    statusHandler(part, text ? text : "");
}

StatusTextHandler SetStatusTextHandler(StatusTextHandler handler) {
    const StatusTextHandler previous = statusHandler;
    statusHandler = handler ? handler : &DropStatusText;
    return previous;
}

void ShowProgress(std::uint64_t done, std::uint64_t total) {
    progressHandler(done, total);
}

ProgressHandler SetProgressHandler(ProgressHandler handler) {
    const ProgressHandler previous = progressHandler;
    progressHandler = handler ? handler : &DropProgress;
    return previous;
}
