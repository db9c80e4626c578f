#pragma once
// Records that can have a scene instance and live in an ObjectList: every
// object record and every placed reference. The virtual operations after the
// ones of VRK3Form are the shared slots through which the store, the loader,
// the saver, the dialogs and the windows treat any record without knowing its
// kind; their order is fixed and each kind overrides them by name.
#include "engine/NiNode.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"
#include "platform/WinTypes.h"
#include "records/VRK3Form.h"

#include <cstdint>

class AIData;
class CloneList;
class DataHandler;
class LinkList;
class NiAVObject;
class ObjectList;
class Script;
class VRK3Class;
class VRK3Faction;
class VRK3ObjectENCH;
class VRK3Race;
class VRK3Sound;

class VRK3Object : public VRK3Form {
public:
    VRK3Object();
    ~VRK3Object() override;

    virtual void CopyFrom(VRK3Object* source, bool flag);
    virtual void SetID(const char* id);
    virtual NiAVObject* GetSceneNode();
    virtual bool IsBoundObject();
    virtual bool IsAnimatedObject();
    virtual const char* GetName();
    virtual const char* GetIcon();
    virtual const char* GetKey();
    virtual const char* GetTrap();
    virtual const char* GetModel();
    virtual Script* GetScript();
    virtual VRK3Sound* GetSound();
    virtual const char* GetRaceID();
    virtual const char* GetClassID();
    virtual const char* GetFactionID();
    virtual VRK3Race* GetRace();
    virtual VRK3Class* GetClass();
    virtual VRK3Faction* GetFaction();
    virtual int32_t IsFemale();
    virtual int32_t GetRank();
    virtual int32_t GetLevel();
    virtual int32_t GetCurrentDisposition();
    virtual void SetDisposition(int32_t disposition);
    virtual int32_t ModifyDisposition(int32_t change);
    virtual int32_t GetReputation();
    virtual void SetReputation(int32_t reputation);
    virtual int32_t GetDisposition();
    virtual void ModifyReputation(int32_t change);
    virtual int32_t GetTypeIndex();
    virtual const char* GetTypeName();
    virtual float GetWeight();
    virtual int32_t GetValue();
    virtual void SetHealth(int32_t health);
    virtual int32_t GetHealth();
    virtual int32_t GetMana();
    virtual int32_t GetFatigue();
    virtual float GetQuality();
    virtual bool IsLeftPart();
    virtual bool IsEssential();
    virtual bool IsRespawn();
    virtual bool TestFlagBit9();
    virtual int32_t GetUses();
    virtual int32_t GetEnchantPoints();
    virtual VRK3ObjectENCH* GetEnchantment();
    virtual void SetEnchantment(VRK3ObjectENCH* enchantment);
    virtual AIData* GetAIData();
    virtual LinkList* GetAIPackList();
    virtual void Resolve(DataHandler* handler);
    virtual void ReservedA(void* argument);
    virtual bool IsAutoCalc();
    virtual void SetAutoCalc(bool on);
    virtual void ReservedB();
    virtual RefPtr<NiNode> Build3D(VRK3Object* reference, bool copy);
    virtual void ReleaseClones(VRK3Object* reference);
    virtual void SetModel(const char* path);
    virtual void FillDialog(win::HWND dialog);
    virtual void ReadDialog(win::HWND dialog);
    virtual bool IsEditorMarker();
    virtual void SetName(const char* name);
    virtual void EquipBestItems();
    virtual bool ReplaceModel(const char* path);
    virtual bool ReservedC(void* argument);
    virtual void SetSceneNode(NiAVObject* node);
    virtual float GetScale();
    virtual void SetScale(float scale, bool clamp);
    virtual int32_t IncrementUseCount();
    virtual int32_t DecrementUseCount();
    virtual bool LoadModel();
    virtual void OnCollisionBuilt(NiAVObject* node, bool withoutRoot, void* argument);

    // The actor flag word of actors and containers (bit 0x8 clear: an instance
    // of a placed actor rather than its base record). Others have none.
    virtual uint32_t GetActorFlags();
    // The object a placed reference shows; null for everything else.
    virtual VRK3Object* GetBaseObject();
    // A placed reference's position and its selection highlight, which the
    // reference class gives; every other object sits at the origin and shows none.
    virtual Point3 GetPosition();
    virtual void SetHighlight(bool show);

    VRK3Object* GetPrev() const { return prev_; }
    void SetPrev(VRK3Object* object) { prev_ = object; }
    VRK3Object* GetNext() const { return next_; }
    void SetNext(VRK3Object* object) { next_ = object; }
    ObjectList* GetOwnerList() const { return ownerList_; }
    void SetOwnerList(ObjectList* list) { ownerList_ = list; }
    // "CNTC", "CREC", "NPCC", and "CONT", "CREA", "NPC_" with actor flag 0x8 clear.
    bool IsInstanceType();

    CloneList* GetCloneList() const { return cloneList_; }
    uint32_t GetCloneCount() const;
    NiNode* GetCollisionRoot() const { return collisionRoot_; }
    void SetCollisionRoot(NiNode* node) { collisionRoot_ = node; }
    // The scene node as held, also while the record is deleted (GetSceneNode
    // answers none then, and references build theirs on demand).
    NiAVObject* GetHeldSceneNode() const { return sceneNode_; }

protected:
    // The scale kept in the top 16 bits of the flags, 0 for none.
    uint32_t StoredScale() const { return GetFlags() >> 16; }
    CloneList* MakeCloneList();
    void DestroyCloneList();
    RefPtr<NiAVObject>& SceneNodeField() { return sceneNode_; }
    // The shared body of SetSceneNode: the old node leaves its parent and goes
    // back to the model loader, the new one is taken with its collision root.
    void ReplaceSceneNode(NiAVObject* node);
    // Takes a root just handed out by the model loader as the scene node; the
    // same root again only gives back the extra user. True with a scene node.
    bool TakeLoadedModel(NiNode* root);

private:
    RefPtr<NiAVObject> sceneNode_;
    ObjectList* ownerList_ = nullptr;
    CloneList* cloneList_ = nullptr;
    VRK3Object* prev_ = nullptr;
    VRK3Object* next_ = nullptr;
    RefPtr<NiNode> collisionRoot_;
};
