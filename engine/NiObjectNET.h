#pragma once
// An engine object with a name, an extra-data list and a controller list.
// Both lists keep the order of the model file's chains (first = head).

#include <string>
#include <vector>

#include "engine/NiObject.h"

class NiExtraData;
class NiTimeController;

class NiObjectNET : public NiObject {
    NI_DECLARE_RTTI
public:
    // How clones are named: the same name, no name, or the name with a
    // unique-making character appended.
    enum CopyType { COPY_NONE, COPY_EXACT, COPY_UNIQUE };
    static void SetDefaultCopyType(CopyType type) { s_copyType = type; }
    static CopyType GetDefaultCopyType() { return s_copyType; }
    static void SetDefaultAppendCharacter(char c) { s_appendChar = c; }

    ~NiObjectNET() override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Extra data: AddExtraData puts the item at the front (the chain head).
    NiExtraData* GetExtraData() const;  // first, or null
    const std::vector<RefPtr<NiExtraData>>& GetExtraDataList() const { return m_extraData; }
    void AddExtraData(NiExtraData* extra);
    void AppendExtraData(NiExtraData* extra);
    bool RemoveExtraData(NiExtraData* extra);
    void RemoveAllExtraData();
    // First extra data of the class (or a derived class), or null.
    NiExtraData* GetExtraDataOfType(const NiRTTI* rtti) const;

    // Controllers: these only edit the list; NiTimeController::SetTarget also
    // sets the controller's target.
    NiTimeController* GetControllers() const;  // first, or null
    const std::vector<RefPtr<NiTimeController>>& GetControllerList() const { return m_controllers; }
    void PrependController(NiTimeController* ctrl);
    void AppendController(NiTimeController* ctrl);
    bool RemoveController(NiTimeController* ctrl);
    void RemoveAllControllers();
    NiTimeController* GetControllerOfType(const NiRTTI* rtti) const;
    template <class T>
    T* GetControllerOfType() const { return static_cast<T*>(GetControllerOfType(&T::ms_RTTI)); }

    void CopyMembers(NiObjectNET* dest) const;
    void FinishClone() const override;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiObjectNET();
    NiObjectNET& operator=(const NiObjectNET&) { return *this; }

private:
    std::string m_name;
    std::vector<RefPtr<NiExtraData>> m_extraData;
    std::vector<RefPtr<NiTimeController>> m_controllers;
    static inline CopyType s_copyType = COPY_EXACT;
    static inline char s_appendChar = '$';
};
