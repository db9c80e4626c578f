#pragma once
// Root of the engine's class tree: run-time type record, cloning and the
// viewer strings of the scene inspector.
//
// Cloning: Clone() installs a fresh clone map (original -> copy), calls the
// virtual CreateClone() (which builds the copy and runs CopyMembers down the
// class chain, registering each copied object), then FinishClone() on the
// original so links inside the copied subtree (controller targets, effects,
// particle emitters) are redirected to the copies. The map lives in one
// engine-wide slot guarded by the clone lock.
//
// CopyMembers convention: a class whose members need more than a plain copy
// (NiObjectNET, NiAVObject, NiNode, NiGeometry) writes its own CopyMembers
// and a no-op copy assignment; a data class derives its copy assignment and
// writes CopyMembers as "base's CopyMembers, then *dest = *this".

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/NiRTTI.h"
#include "engine/NiRefObject.h"
#include "engine/RefPtr.h"

class NiObject;
using NiCloneMap = std::unordered_map<const NiObject*, NiObject*>;

// Declares the clone pair of a concrete class.
#define NI_DECLARE_CLONE(cls)                                                   \
public:                                                                         \
    NiObject* CreateClone() const override;                                     \
    void CopyMembers(cls* dest) const;

// Defines the clone pair of a data class whose nearest custom-copy base is `base`.
#define NI_IMPLEMENT_DATA_CLONE(cls, base)                                      \
    NiObject* cls::CreateClone() const {                                        \
        cls* copy = new cls;                                                    \
        CopyMembers(copy);                                                      \
        return copy;                                                            \
    }                                                                           \
    void cls::CopyMembers(cls* dest) const {                                    \
        base::CopyMembers(dest);                                                \
        *dest = *this;                                                          \
    }

class NiObject : public NiRefObject {
public:
    static const NiRTTI ms_RTTI;
    virtual const NiRTTI* GetTypeRecord() const { return &ms_RTTI; }
    const NiRTTI* GetRTTI() const { return GetTypeRecord(); }
    const char* GetClassName() const { return GetTypeRecord()->GetName(); }
    bool IsKindOf(const NiRTTI* rtti) const { return GetTypeRecord()->IsKindOf(rtti); }
    bool IsExactKindOf(const NiRTTI* rtti) const { return GetTypeRecord() == rtti; }

    // Deep copy as the engine does it (see the header comment); null for
    // abstract classes that cannot be copied.
    RefPtr<NiObject> Clone() const;
    virtual NiObject* CreateClone() const { return nullptr; }
    // Redirects links of the copy made from this object through the clone map.
    virtual void FinishClone() const {}
    // Called by the model stream after every link of a loaded file is resolved.
    virtual void FinishLink() {}
    // Same class and same members (links compared by their targets' contents).
    virtual bool IsEqualTo(const NiObject* other) const;
    // Lines of "name = value" for the scene inspector; each class adds its own.
    virtual void GetViewerStrings(std::vector<std::string>& lines) const;

    // The engine-wide clone map slot and its lock (named "NiObject::Clone").
    static NiCloneMap* GetCloneMap() { return s_cloneMap; }
    static void SetCloneMap(NiCloneMap* map) { s_cloneMap = map; }
    static std::recursive_mutex& GetCloneLock();
    // The copy made of `original` during the running clone, or null.
    static NiObject* FindClone(const NiObject* original);

    void CopyMembers(NiObject* dest) const;

protected:
    NiObject() = default;
    NiObject& operator=(const NiObject&) { return *this; }

private:
    static inline NiCloneMap* s_cloneMap = nullptr;
};

// "--- ClassName ---" header line and "name = value" helpers for viewer strings.
std::string NiViewerHeader(const char* className);
std::string NiViewerLine(const char* name, const std::string& value);
std::string NiViewerLine(const char* name, bool value);
std::string NiViewerLine(const char* name, float value);
std::string NiViewerLine(const char* name, long long value);
