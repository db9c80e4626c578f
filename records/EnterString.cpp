/*
 * Passes the text in the shared scratch buffer to the modal hook and writes an accepted answer
 * back over it.
 */
#include "records/EnterString.h"

#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "records/ScratchBuffers.h"

#include <algorithm>
#include <cstring>

std::uint32_t EnterStringLimit = 260;

int RunEnterStringDialog(win::HWND, const char* caption) {
    // Keeps one byte for the closing zero, so a larger EnterStringLimit cannot push the copy below
    // past the buffer.
    const std::uint32_t limit = std::min<std::uint32_t>(EnterStringLimit, ScratchBuffers::kSize - 1);
    char* buffer = ScratchBuffers::Buffer1();
    platform::ModalRequest request;
    request.kind = platform::ModalRequest::Kind::EnterString;
    request.caption = caption ? caption : "Enter a string";
    request.path.assign(buffer, strnlen(buffer, ScratchBuffers::kSize - 1));
    request.type = limit;
    request.defaultResult = win::IDCANCEL;
    const platform::ModalAnswer answer = platform::AskModal(request);
    if (answer.result != win::IDOK) return 0;
    // The answer may be longer than the limit: with a limit of 31, 40 characters are cut to 31.
    const std::size_t length = std::min<std::size_t>(answer.text.size(), limit);
    std::memcpy(buffer, answer.text.data(), length);
    buffer[length] = 0;
    // An edit control holds no zero byte: the entry ends at the first one.
    return buffer[0] != 0 ? 1 : 0;
}
