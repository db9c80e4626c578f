#pragma once
// Answers for the modal hook, for the scope of one test. Each question takes
// the next queued answer (or goes to the function given); a question with no
// answer left fails the test and gets the default answer. Answers still queued
// at the end of the scope fail the test too: the expected question never came.
#include "platform/ModalHook.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace test {

class ModalAnswers {
public:
    ModalAnswers();
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // Queues a button result (IDYES, IDNO, ...) for the next question.
    ModalAnswers& Answer(int result);
    // Queues a full answer (a chosen path, an entered string, a colour).
    ModalAnswers& Answer(platform::ModalAnswer answer);
    // Answers every question through the function (the queue comes first).
    void AnswerWith(std::function<platform::ModalAnswer(const platform::ModalRequest&)> fn);

    // Every question asked so far, in order.
    const std::vector<platform::ModalRequest>& asked() const { return asked_; }
    std::size_t pending() const { return queue_.size(); }
    void Clear() { queue_.clear(); }

private:
    platform::ModalAnswer Ask(const platform::ModalRequest& request);

    std::deque<platform::ModalAnswer> queue_;
    std::function<platform::ModalAnswer(const platform::ModalRequest&)> fn_;
    std::vector<platform::ModalRequest> asked_;
    platform::ModalHandler previous_;
};

// A file picker's answer: OK with the path chosen.
platform::ModalAnswer ChosenPath(const std::string& path);
// Answers "Save Plugin?" with No and every other question with its default,
// for tests that end the editor over changes they made.
void DeclineSaving(ModalAnswers& answers);

// The handler the test mains install: any question a test did not expect
// fails that test (it then gets its default answer, so nothing blocks).
platform::ModalAnswer FailUnexpectedQuestion(const platform::ModalRequest& request);

} // namespace test
