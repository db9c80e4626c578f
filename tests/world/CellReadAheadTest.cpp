// What the store gives back of the cells read ahead is deleted by a loader
// thread when it next reads a cell, and what no loader thread took is deleted
// when the store asks once its file is read: nothing is lost or kept, and
// nothing is deleted twice.
#include "world/CellReadAhead.h"

#include "records/VRK3Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A record that notes the thread that deletes it.
class NotedRecord : public VRK3Form {
public:
    struct Notes {
        std::mutex mutex;
        std::vector<std::thread::id> deletedOn;
    };
    explicit NotedRecord(Notes& notes) : notes_(notes) {}
    ~NotedRecord() override {
        std::lock_guard lock(notes_.mutex);
        notes_.deletedOn.push_back(std::this_thread::get_id());
    }

private:
    Notes& notes_;
};

TEST(CellReadAheadGiveBack, WhatTheStoreGivesBackIsDeletedOnceByTheThreadThatReadsTheNextCell) {
    // Whatever an earlier test left is gone first.
    CellReadAhead::DeleteGivenBack();
    NotedRecord::Notes notes;
    // Enough for the store to hand some over, with a few left in its hands.
    constexpr int Given = 100;
    for (int i = 0; i < Given; ++i) {
        CellReadAhead::GiveBack(std::make_unique<NotedRecord>(notes));
        auto ahead = std::make_unique<CellReadAhead>();
        // A group the store did not take still owns its reference.
        ahead->groups.emplace_back().reference = std::make_unique<VRK3Reference>();
        CellReadAhead::GiveBack(std::move(ahead));
    }
    // Empty hands give nothing.
    CellReadAhead::GiveBack(std::unique_ptr<CellReadAhead>());
    CellReadAhead::GiveBack(std::unique_ptr<VRK3Form>());
    std::thread::id loader;
    std::thread([&loader] {
        loader = std::this_thread::get_id();
        // No file: nothing read, but what was handed over is deleted.
        EXPECT_TRUE(CellReadAhead::Read(nullptr)->groups.empty());
    }).join();
    const auto deleted = [&notes] {
        std::lock_guard lock(notes.mutex);
        return notes.deletedOn;
    };
    std::size_t onLoader = 0;
    for (const std::thread::id& thread : deleted())
        if (thread == loader) ++onLoader;
    EXPECT_GT(onLoader, 0u);
    EXPECT_LT(onLoader, std::size_t(Given));
    CellReadAhead::DeleteGivenBack();
    const std::vector<std::thread::id> all = deleted();
    ASSERT_EQ(all.size(), std::size_t(Given));
    for (std::size_t i = onLoader; i < all.size(); ++i)
        EXPECT_EQ(all[i], std::this_thread::get_id());
    // Asked again, there is nothing left to delete.
    CellReadAhead::DeleteGivenBack();
    EXPECT_EQ(deleted().size(), std::size_t(Given));
}

} // namespace
