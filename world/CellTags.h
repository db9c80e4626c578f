/*
 * Turns four-letter sub-record names into 32-bit constants through MakeTag at compile time, so
 * code can compare a tag as one integer or use it as a case label. A tag alone does not always
 * tell what a sub-record belongs to: NAME and DATA occur both for the cell itself and inside a
 * reference group, and whether an FRMR came before them decides.
 */
#pragma once
// The sub-record tags of cells and the reference groups inside them, for the
// cell's reader and writer alike.
#include "records/RecordKinds.h"

#include <cstdint>

namespace CellTags {

constexpr uint32_t TagCELL = MakeTag("CELL");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDELE = MakeTag("DELE");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr uint32_t TagNAM5 = MakeTag("NAM5");
constexpr uint32_t TagWHGT = MakeTag("WHGT");
constexpr uint32_t TagINTV = MakeTag("INTV");
constexpr uint32_t TagAMBI = MakeTag("AMBI");
constexpr uint32_t TagRGNN = MakeTag("RGNN");
constexpr uint32_t TagMVRF = MakeTag("MVRF");
constexpr uint32_t TagCNAM = MakeTag("CNAM");
constexpr uint32_t TagCNDT = MakeTag("CNDT");
// Starts a reference group, so its place in the record separates the cell's own fields from those
// of its references.
constexpr uint32_t TagFRMR = MakeTag("FRMR");
constexpr uint32_t TagUNAM = MakeTag("UNAM");
constexpr uint32_t TagXSCL = MakeTag("XSCL");
constexpr uint32_t TagANAM = MakeTag("ANAM");
constexpr uint32_t TagBNAM = MakeTag("BNAM");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagXSOL = MakeTag("XSOL");
constexpr uint32_t TagXCHG = MakeTag("XCHG");
constexpr uint32_t TagNAM9 = MakeTag("NAM9");
constexpr uint32_t TagDODT = MakeTag("DODT");
constexpr uint32_t TagDNAM = MakeTag("DNAM");
constexpr uint32_t TagFLTV = MakeTag("FLTV");
constexpr uint32_t TagKNAM = MakeTag("KNAM");
constexpr uint32_t TagTNAM = MakeTag("TNAM");
constexpr uint32_t TagZNAM = MakeTag("ZNAM");
constexpr uint32_t TagACTN = MakeTag("ACTN");
constexpr uint32_t TagSTPR = MakeTag("STPR");
constexpr uint32_t TagLVCR = MakeTag("LVCR");
constexpr uint32_t TagNAM0 = MakeTag("NAM0");

} // namespace CellTags
