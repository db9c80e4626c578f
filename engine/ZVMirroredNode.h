#pragma once
// A node that shows its subtree as a mirror image: its local rotation counts
// as the rotation times -1 (a point reflection through the node's origin)
// wherever its world transform is computed, and a stencil property whose draw
// mode is clockwise makes the mirrored geometry, whose winding the reflection
// reverses, show its front faces. Body parts use it for the other side's
// model. Made only at run time; model files cannot name it.
#include "engine/NiNode.h"

class NiStencilProperty;

class ZVMirroredNode : public NiNode {
    NI_DECLARE_RTTI
public:
    ZVMirroredNode();
    // The mirrored copy of an object: a node's members and copies of all its
    // children (links inside the copy redirected to the copies); any other
    // object becomes the only child of the new node, as a copy. Not null.
    explicit ZVMirroredNode(const NiAVObject* source);

    // Attaches the stencil property shared by all mirrored nodes, unless the
    // node has a stencil property already.
    void AttachStencilProperty();
    // Node members from source into copy, with exactly one stencil property
    // in the end: the source's, or the shared one.
    static void CopyMembers(const NiNode* source, ZVMirroredNode* copy);
    // The shared property (made on first use), for tests and the renderer.
    static NiStencilProperty* GetSharedStencilProperty();

    NiObject* CreateClone() const override;
    void UpdateWorldData() override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    ZVMirroredNode& operator=(const ZVMirroredNode&) { return *this; }
};
