/*
 * Keeps one fixed row per attribute and finds it by id, so that code serving an attribute can
 * learn how its value is answered, how wide it is and whether it may be set.
 */
#include "objects/attribute_table.h"

namespace objects {
namespace {

// Rows are found by id, not by position, since the ids jump from 20 to 1900. Both Block attributes
// carry width 0 because their values may have any length.
constexpr AttributeInfo kAttributes[] = {
    {kAttrType, AttributeForm::Single, 8, true},
    {kAttrKeywords, AttributeForm::List, 50, true},
    {kAttrLanguages, AttributeForm::List, 3, true},
    {kAttrShadowFlag, AttributeForm::Single, 1, false},
    {kAttrKeyMembers, AttributeForm::List, 20, true},
    {kAttrShadowTarget, AttributeForm::Single, 20, true},
    {kAttrPcPath, AttributeForm::Single, 259, true},
    {kAttrPathText, AttributeForm::Single, 298, true},
    {kAttrText, AttributeForm::Single, 54, true},
    {kAttrSelectionTexts, AttributeForm::List, 50, true},
    {kAttrDescription, AttributeForm::Single, 50, true},
    {kAttrRootId, AttributeForm::Single, 20, false},
    {kAttrCreated, AttributeForm::Single, 12, false},
    {kAttrChanged, AttributeForm::Single, 16, false},
    {kAttrName, AttributeForm::Single, 50, true},
    {kAttrContainer, AttributeForm::Single, 20, false},
    {kAttrGeneralRecord, AttributeForm::Record, kGeneralRecordSize, false},
    {kAttrRepositoryPath, AttributeForm::Single, 76, true},
    {kAttrDevice, AttributeForm::Single, 36, true},
    {kAttrDeviceTimeFormat, AttributeForm::Single, 25, true},
    {kAttrRepositoryFile, AttributeForm::NotRead, 76, true},
    {kAttrSequenceMembers, AttributeForm::List, 20, true},
    {kAttrLongText, AttributeForm::Block, 0, true},
    {kAttrSearchCriteria, AttributeForm::Block, 0, true},
    {kAttrNewRepositoryPath, AttributeForm::Single, 76, false},
    {kAttrFullRecord, AttributeForm::Record, kFullRecordSize, false},
    {kAttrSequenceSaved, AttributeForm::NotRead, 0, true},
};

}  // namespace

// Walks the rows in turn and returns a pointer into the constant table, which stays valid for the
// whole run and must not be freed. Check for null before use.
const AttributeInfo* findAttribute(uint16_t id) {
  for (const AttributeInfo& a : kAttributes)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace objects
