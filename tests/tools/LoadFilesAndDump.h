#pragma once
// Loads some files of the current game folder through a fresh store, every
// question answered No but those of an ID clash (its report is confirmed and
// the new IDs asked for are "renamed_clash_1", "renamed_clash_2", ... in
// turn), and dumps the store: the tests that compare a load on threads with a
// load on one thread all load this way.
#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "tests/records/StoreDump.h"
#include "tests/support/ModalAnswers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace store_test {

// The first file named is the active one. `inspect` sees the loaded store
// before it is emptied.
inline StoreDump LoadFilesAndDump(std::initializer_list<const char*> names, std::uint32_t threads,
                                  const std::function<void(DataHandler&)>& inspect = {}) {
    test::ModalAnswers answers;
    int renamed = 0;
    answers.AnswerWith([&renamed](const platform::ModalRequest& request) {
        if (request.kind == platform::ModalRequest::Kind::EnterString)
            return platform::ModalAnswer{win::IDOK, "renamed_clash_" + std::to_string(++renamed), 0};
        if (request.text.rfind("Matching IDs: ", 0) == 0) return platform::ModalAnswer{win::IDYES, {}, 0};
        return platform::ModalAnswer{win::IDNO, {}, 0};
    });
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    for (const char* name : names)
        handler.FindFile(name)->SetSelected(true);
    handler.FindFile(*names.begin())->SetActive(true);
    StoreDump dump = LoadAndDump(handler, threads);
    if (inspect) inspect(handler);
    handler.ClearData();
    return dump;
}

} // namespace store_test
