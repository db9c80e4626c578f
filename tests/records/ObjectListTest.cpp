#include "records/ObjectList.h"

#include "records/VRK3Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes its destruction in a shared log.
class LoggedObject : public VRK3Object {
public:
    LoggedObject(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    ~LoggedObject() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

std::vector<VRK3Object*> Walk(const ObjectList& list) {
    std::vector<VRK3Object*> objects;
    for (VRK3Object* o = list.First(); o; o = ObjectList::Next(o))
        objects.push_back(o);
    std::vector<VRK3Object*> backwards;
    for (VRK3Object* o = list.Last(); o; o = ObjectList::Prev(o))
        backwards.insert(backwards.begin(), o);
    EXPECT_EQ(objects, backwards);
    EXPECT_EQ(objects.size(), list.GetCount());
    return objects;
}

} // namespace

TEST(ObjectList, DestroyingTheListDeletesEveryObjectTheLastFirst) {
    std::vector<std::string> log;
    {
        ObjectList list;
        list.Append(new LoggedObject("a", log));
        list.Append(new LoggedObject("b", log));
        list.Append(new LoggedObject("c", log));
        EXPECT_EQ(list.GetCount(), 3u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ObjectList, LinksObjectsBothWaysAndKeepsEachInOneList) {
    std::vector<std::string> log;
    ObjectList list, other;
    VRK3Object* a = list.Append(new LoggedObject("a", log));
    VRK3Object* c = list.Append(new LoggedObject("c", log));
    VRK3Object* b = list.InsertAfter(a, new LoggedObject("b", log));
    VRK3Object* head = list.InsertAfter(nullptr, new LoggedObject("head", log));
    EXPECT_EQ(Walk(list), (std::vector<VRK3Object*>{head, a, b, c}));
    EXPECT_EQ(b->GetOwnerList(), &list);

    other.Append(b);
    EXPECT_EQ(Walk(list), (std::vector<VRK3Object*>{head, a, c}));
    EXPECT_EQ(Walk(other), (std::vector<VRK3Object*>{b}));
    EXPECT_EQ(b->GetOwnerList(), &other);

    list.Remove(b); // not in this list: nothing happens
    EXPECT_EQ(Walk(other), (std::vector<VRK3Object*>{b}));
    list.Remove(c);
    EXPECT_EQ(c->GetOwnerList(), nullptr);
    EXPECT_EQ(Walk(list), (std::vector<VRK3Object*>{head, a}));
    delete c;

    // An object deleted on its own leaves its list first.
    delete a;
    EXPECT_EQ(Walk(list), (std::vector<VRK3Object*>{head}));
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}
