#pragma once
// A list's kept order cut into runs of consecutive objects of one tag and
// one class. A load appends the objects of a kind together (or two kinds
// taking turns), so a store of some hundred thousand objects holds a few
// dozen kinds in far fewer runs than objects: work that looks for objects of
// some kinds asks one object of each kind instead of waiting for every
// object to come from memory.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

class ObjectList;
class VRK3Object;

class ObjectKindRuns {
public:
    // A tag and class that objects of the list have.
    struct Kind {
        std::uint32_t tag;
        const std::type_info* type;
        VRK3Object* object; // one of the list's objects of the kind
    };
    struct Run {
        std::uint32_t begin; // in the list's kept order (a list counts its objects in 32 bits)
        std::uint32_t end;
        std::uint32_t kind; // in Kinds()
    };

    // Cuts the list's kept order as it stands, on up to `threads` threads in
    // all; nothing where the list keeps no order.
    ObjectKindRuns(const ObjectList& list, unsigned threads);

    // Whether the runs still describe the list: false for another list, for
    // a list that keeps no order, and once anything changed its order since
    // (an object appended too).
    bool Describe(const ObjectList& list) const;
    // In no particular order.
    const std::vector<Kind>& Kinds() const { return kinds_; }
    // What question(object) says of each kind, asked of one object of the
    // kind, by the kind's number: for a question that reads no more of an
    // object than its tag and class, the answer for all the kind's objects.
    template <class Question> std::vector<bool> AskEachKind(const Question& question) const {
        std::vector<bool> answers;
        answers.reserve(kinds_.size());
        for (const Kind& kind : kinds_)
            answers.push_back(question(kind.object));
        return answers;
    }
    // Calls visit(run) for the runs in list order until it returns false.
    // Two runs that follow each other may be of one kind.
    template <class Visit> void ForEachRun(const Visit& visit) const {
        for (const std::vector<Run>& range : ranges_)
            for (const Run& run : range)
                if (!visit(run)) return;
    }

private:
    const ObjectList* list_;
    bool cut_ = false;
    std::uint32_t generation_ = 0;
    std::size_t count_ = 0;
    std::vector<Kind> kinds_;
    // The runs of the threads' ranges of the order, one after the other.
    std::vector<std::vector<Run>> ranges_;
};
