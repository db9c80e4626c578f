#pragma once
// A named, re-entrant lock (the name only helps debugging). The editor has one
// thread; the lock keeps lookups safe should a helper thread ever join.

#include <mutex>
#include <string>

class NiCriticalSection {
public:
    explicit NiCriticalSection(std::string name = std::string()) : m_name(std::move(name)) {}
    NiCriticalSection(const NiCriticalSection&) = delete;
    NiCriticalSection& operator=(const NiCriticalSection&) = delete;

    void Lock() { m_mutex.lock(); ++m_depth; }
    void Unlock() { --m_depth; m_mutex.unlock(); }
    const std::string& GetName() const { return m_name; }
    // Nesting depth of the holding thread (0 when free); for assertions.
    unsigned GetDepth() const { return m_depth; }

    // Holds the lock for a scope.
    class Guard {
    public:
        explicit Guard(NiCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
        ~Guard() { m_cs.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        NiCriticalSection& m_cs;
    };

private:
    std::string m_name;
    std::recursive_mutex m_mutex;
    unsigned m_depth = 0;
};
