#pragma once
// Loads some files of the current game folder through a fresh store, every
// question answered No, and dumps the store: the tests that compare a load on
// threads with a load on one thread all load this way.
#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "tests/records/StoreDump.h"
#include "tests/support/ModalAnswers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace store_test {

// The first file named is the active one. `inspect` sees the loaded store
// before it is emptied.
inline StoreDump LoadFilesAndDump(std::initializer_list<const char*> names, std::uint32_t threads,
                                  const std::function<void(DataHandler&)>& inspect = {}) {
    test::ModalAnswers answers;
    answers.AnswerWith([](const platform::ModalRequest&) { return platform::ModalAnswer{win::IDNO, {}, 0}; });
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
