#include "records/ObjectList.h"

#include "platform/ThreadStart.h"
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

// The order the list keeps (it must keep one).
std::vector<VRK3Object*> Kept(const ObjectList& list) {
    const ObjectList::Order* order = list.InOrder();
    return order ? std::vector<VRK3Object*>(order->begin(), order->end()) : std::vector<VRK3Object*>();
}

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

// The array a list keeps beside its links is the walk's order for as long as
// it is given, through every way of changing the list.
TEST(ObjectList, KeepsItsOrderInAnArrayOnlyWhileObjectsAreAppended) {
    std::vector<std::string> log;
    ObjectList list, other;
    EXPECT_EQ(list.InOrder(), nullptr); // kept on request only
    list.KeepOrder(true);
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_TRUE(list.InOrder()->empty());
    VRK3Object* a = list.Append(new LoggedObject("a", log));
    VRK3Object* b = list.InsertAfter(a, new LoggedObject("b", log)); // after the last: an append
    VRK3Object* c = list.Append(new LoggedObject("c", log));
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_EQ(Kept(list), Walk(list));
    EXPECT_EQ(Kept(list), (std::vector<VRK3Object*>{a, b, c}));

    // Each change other than an append gives the array up.
    const auto changes = {
        +[](ObjectList& l, ObjectList&, VRK3Object* first, VRK3Object*) {
            l.InsertAfter(first, new VRK3Object);
        },
        +[](ObjectList& l, ObjectList&, VRK3Object*, VRK3Object*) { l.InsertAfter(nullptr, new VRK3Object); },
        +[](ObjectList& l, ObjectList&, VRK3Object* first, VRK3Object*) {
            l.Append(first);
        }, // a move to the end
        +[](ObjectList&, ObjectList& o, VRK3Object*, VRK3Object* last) { o.Append(last); }, // taken away
        +[](ObjectList& l, ObjectList&, VRK3Object*, VRK3Object* last) {
            l.Remove(last);
            delete last;
        },
    };
    for (auto change : changes) {
        ObjectList kept, elsewhere;
        kept.KeepOrder(true);
        VRK3Object* first = kept.Append(new VRK3Object);
        kept.Append(new VRK3Object);
        VRK3Object* last = kept.Append(new VRK3Object);
        change(kept, elsewhere, first, last);
        EXPECT_EQ(kept.InOrder(), nullptr);
        kept.Append(new VRK3Object);
        EXPECT_EQ(kept.InOrder(), nullptr);
    }

    // Emptied, it keeps its order again; a list that keeps none never does.
    other.Append(new LoggedObject("d", log));
    other.Append(a);
    EXPECT_EQ(list.InOrder(), nullptr);
    EXPECT_EQ(other.InOrder(), nullptr);
    list.DeleteAll();
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_TRUE(list.InOrder()->empty());
    VRK3Object* e = list.Append(new LoggedObject("e", log));
    VRK3Object* f = list.Append(new LoggedObject("f", log));
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_EQ(Kept(list), (std::vector<VRK3Object*>{e, f}));
    list.Remove(e);
    list.Remove(f);
    ASSERT_NE(list.InOrder(), nullptr);
    list.Append(f);
    list.Append(e);
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_EQ(Kept(list), Walk(list));
    list.KeepOrder(false);
    EXPECT_EQ(list.InOrder(), nullptr);
    list.KeepOrder(true); // not empty: not until it is
    EXPECT_EQ(list.InOrder(), nullptr);
}

// An append puts the object last from wherever it was, and leaves the last
// object where it is; the kept order goes on only where nothing else moved.
TEST(ObjectList, AppendingPutsTheObjectLastFromWhereverItWas) {
    struct Case {
        const char* name;
        int held;  // objects in the list first
        int which; // the one appended: its place in the list, -1 a new one, -2 one of another list
        std::vector<int> order; // afterwards: places of the list's first objects, 9 the appended one
        bool orderKept;
    };
    const Case cases[] = {
        {"a new one into an empty list", 0, -1, {9}, true},
        {"a new one", 3, -1, {0, 1, 2, 9}, true},
        {"one of another list", 2, -2, {0, 1, 9}, true},
        {"the last again", 3, 2, {0, 1, 2}, true},
        {"the only one again", 1, 0, {0}, true},
        {"the first", 3, 0, {1, 2, 0}, false},
        {"one in the middle", 3, 1, {0, 2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList list, other;
        list.KeepOrder(true);
        std::vector<VRK3Object*> held;
        for (int i = 0; i < c.held; ++i)
            held.push_back(list.Append(new VRK3Object));
        VRK3Object* object = c.which >= 0 ? held[c.which] : new VRK3Object;
        if (c.which == -2) other.Append(object);
        EXPECT_EQ(list.Append(object), object);
        std::vector<VRK3Object*> expected;
        for (int place : c.order)
            expected.push_back(place == 9 ? object : held[place]);
        EXPECT_EQ(Walk(list), expected);
        EXPECT_EQ(object->GetOwnerList(), &list);
        EXPECT_EQ(list.Last(), object);
        EXPECT_EQ(ObjectList::Next(object), nullptr);
        EXPECT_EQ(other.GetCount(), 0u);
        EXPECT_EQ(other.First(), nullptr);
        if (c.orderKept) {
            ASSERT_NE(list.InOrder(), nullptr);
            EXPECT_EQ(Kept(list), expected);
        } else {
            EXPECT_EQ(list.InOrder(), nullptr);
        }
    }
}

// Room made ahead in the kept order takes the appends that follow without
// moving the array, which stays the walk's order; a list keeping no order
// has none to make room in.
TEST(ObjectList, ReservedOrderTakesAppendsInPlace) {
    ObjectList list;
    list.KeepOrder(true);
    VRK3Object* held = list.Append(new VRK3Object);
    list.Reserve(1 + 1000);
    ASSERT_NE(list.InOrder(), nullptr);
    const VRK3Object* const* array = list.InOrder()->data();
    EXPECT_EQ(list.InOrder()->front(), held);
    for (int i = 0; i < 1000; ++i)
        list.Append(new VRK3Object);
    ASSERT_NE(list.InOrder(), nullptr);
    EXPECT_EQ(list.InOrder()->data(), array) << "the array moved";
    EXPECT_EQ(Kept(list), Walk(list));

    ObjectList plain;
    plain.Reserve(1000);
    plain.Append(new VRK3Object);
    EXPECT_EQ(plain.InOrder(), nullptr);
}

// Room for a load's objects, on large pages made ready on a thread of their
// own: the appends go on meanwhile, across the room there was, and once the
// room is taken up the array neither moves nor grows again; with the thread
// refused, the room is taken up all the same. Whatever else changes the list
// meanwhile gives the room up.
TEST(ObjectList, LargeRoomMadeReadyBesideTakesTheAppends) {
    const std::size_t count = PageMemory::LargePage / sizeof(VRK3Object*) + 20000;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "thread refused" : "thread");
        ObjectList list;
        list.KeepOrder(true);
        list.Append(new VRK3Object);
        if (refused) platform::RefuseThreadStartsForTest(0, 1);
        list.Reserve(count);
        platform::RefuseThreadStartsForTest(0, 0);
        for (std::size_t i = 1; i < count / 2; ++i)
            list.Append(new VRK3Object);
        ASSERT_NE(list.InOrder(), nullptr);
        const VRK3Object* const* array = list.InOrder()->data();
        EXPECT_EQ(list.InOrder()->capacity(), count);
        for (std::size_t i = count / 2; i < count; ++i)
            list.Append(new VRK3Object);
        ASSERT_NE(list.InOrder(), nullptr);
        EXPECT_EQ(list.InOrder()->data(), array) << "the array moved";
        EXPECT_EQ(list.InOrder()->capacity(), count);
        std::vector<VRK3Object*> linked;
        for (VRK3Object* o = list.First(); o; o = ObjectList::Next(o))
            linked.push_back(o);
        EXPECT_EQ(Kept(list), linked);
    }
    ObjectList changed;
    changed.KeepOrder(true);
    VRK3Object* first = changed.Append(new VRK3Object);
    changed.Reserve(count);
    changed.Append(new VRK3Object);
    changed.Remove(first);
    delete first;
    EXPECT_EQ(changed.InOrder(), nullptr);
    changed.DeleteAll();
    changed.Append(new VRK3Object);
    ASSERT_NE(changed.InOrder(), nullptr);
    EXPECT_EQ(Kept(changed), Walk(changed));
}

// The kept order of a large load lies on large pages: growing across that
// size, it keeps every entry, and what it holds is read back whole.
TEST(ObjectList, AnOrderLargerThanALargePageKeepsEveryEntry) {
    ObjectList::Order order;
    const std::size_t count = 3 * PageMemory::LargePage / sizeof(VRK3Object*) + 7;
    for (std::size_t i = 0; i < count; ++i)
        order.push_back(reinterpret_cast<VRK3Object*>(i * 8 + 8)); // never followed
    ObjectList::Order copy = order;
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(copy[i], reinterpret_cast<VRK3Object*>(i * 8 + 8)) << i;
    copy.clear();
    copy.shrink_to_fit();
    EXPECT_EQ(order.size(), count);
}
