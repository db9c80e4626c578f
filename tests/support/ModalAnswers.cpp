/*
 * Routes modal questions to scripted answers for the lifetime of a ModalAnswers object. The
 * constructor installs Ask as the modal handler and the destructor puts the earlier handler back.
 * In between, Ask tries the queue, then the function, then the failing fallback.
 */
#include "tests/support/ModalAnswers.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace test {

platform::ModalAnswer FailUnexpectedQuestion(const platform::ModalRequest& request) {
    ADD_FAILURE() << "unexpected modal question \"" << request.caption << "\": " << request.text;
    platform::ModalAnswer answer;
    answer.result = request.defaultResult;
    answer.text = request.path;
    answer.color = request.color;
    return answer;
}

ModalAnswers::ModalAnswers() {
    // The handler captures this, so the object must stay at one address while installed.
    previous_ = platform::SetModalHandler([this](const platform::ModalRequest& r) { return Ask(r); });
}

ModalAnswers::~ModalAnswers() {
    platform::SetModalHandler(previous_);
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " queued modal answer(s) were never asked for";
}

ModalAnswers& ModalAnswers::Answer(int result) {
    platform::ModalAnswer answer;
    answer.result = result;
    queue_.push_back(answer);
    return *this;
}

ModalAnswers& ModalAnswers::Answer(platform::ModalAnswer answer) {
    queue_.push_back(std::move(answer));
    return *this;
}

void ModalAnswers::AnswerWith(std::function<platform::ModalAnswer(const platform::ModalRequest&)> fn) {
    fn_ = std::move(fn);
}

platform::ModalAnswer ModalAnswers::Ask(const platform::ModalRequest& request) {
    // Recorded before an answer is sought, so asked() also holds questions that fail the test.
    asked_.push_back(request);
    if (!queue_.empty()) {
        platform::ModalAnswer answer = std::move(queue_.front());
        queue_.pop_front();
        return answer;
    }
    if (fn_)
        return fn_(request);
    return FailUnexpectedQuestion(request);
}

platform::ModalAnswer ChosenPath(const std::string& path) {
    platform::ModalAnswer answer;
    answer.result = win::IDOK;
    answer.text = path;
    return answer;
}

void DeclineSaving(ModalAnswers& answers) {
    // Replaces any function set earlier. The lambda captures nothing, so it can outlive this call;
    // a caption that differs at all gets the default result.
    answers.AnswerWith([](const platform::ModalRequest& request) {
        platform::ModalAnswer answer;
        answer.result = request.caption == "Save Plugin?" ? win::IDNO : request.defaultResult;
        return answer;
    });
}

} // namespace test
