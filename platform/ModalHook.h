#pragma once
// The one road of every modal question: message boxes, file and folder
// pickers, the colour chooser, modal dialogs and "Enter a string". Tests and
// batch runs install a handler that answers; the windowing layer installs a
// presenter that shows real dialogs. Without either, a question gets its
// default answer and its text goes to stderr, so nothing ever blocks.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct ModalRequest {
    enum class Kind { MessageBox, OpenFile, SaveFile, ChooseFolder, ChooseColor, Dialog, EnterString };
    Kind kind = Kind::MessageBox;
    std::string caption;
    std::string text;             // the message, or the prompt of a picker
    std::uint32_t type = 0;       // MB_* style of a message box; picker flags otherwise
    std::string path;             // initial file or folder name
    std::string filter;           // picker filter, pairs of zero-terminated texts
    std::string defaultExtension; // of a save picker
    std::uint32_t color = 0;      // initial colour (0x00BBGGRR)
    int dialogId = 0;             // template id of a modal dialog
    int defaultResult = 0;        // what an unattended run answers
};

struct ModalAnswer {
    int result = 0;          // IDOK/IDYES/... for boxes and dialogs; IDOK or IDCANCEL for pickers
    std::string text;        // chosen path, or the entered string
    std::uint32_t color = 0; // chosen colour
};

using ModalHandler = std::function<ModalAnswer(const ModalRequest&)>;

// The test or batch handler; it wins over the presenter. Returns the previous one.
ModalHandler SetModalHandler(ModalHandler handler);
// The windowing layer's presenter of real dialogs. Returns the previous one.
ModalHandler SetModalPresenter(ModalHandler presenter);

// Asks the question: handler, else presenter, else the default answer.
ModalAnswer AskModal(const ModalRequest& request);

} // namespace platform
