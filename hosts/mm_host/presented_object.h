// The presented object as the host describes it to the multimedia
// windows: the MmApiInfo block and every record it points to, filled from
// the object's attribute record on the server.
#pragma once
#include <qrvn/mm_psheet.h>
#include <qrvn/mm_records.h>
#include <qrvn/object_attributes.h>

#include <memory>
#include <string>

namespace mmhost {

class PresentedObject {
 public:
  // Reads the object's attribute record (attribute 1905) with the
  // conversation and builds the block; the object's data file goes to the
  // work folder (with a trailing '\'). Null, with the reason in *why, when
  // the object cannot be read or is of a kind the host does not present.
  static std::unique_ptr<PresentedObject> fromServer(u32 convId, const std::string& objectId,
                                                     const std::string& workFolder, std::string* why);
  PresentedObject(const PresentedObject&) = delete;
  PresentedObject& operator=(const PresentedObject&) = delete;

  MmApiInfo* info() { return &info_; }
  bool isSequence() const { return object.usObjectKind == QRVN_KIND_SEQUENCE; }
  bool isMedia() const { return object.usObjectKind == QRVN_KIND_AUDIO || object.usObjectKind == QRVN_KIND_VIDEO; }
  // The sequence's member-info file: the data path with its last
  // character replaced by 'U'.
  std::string memberFile() const;
  // True when the attribute record is still as the host built it.
  bool attributesAsBuilt() const;

  const ObjectAttributeRecord& serverRecord() const { return record_; }
  std::string title() const { return object.szTitle; }

  MmApiRequest request = {};
  MciInfo mci = {};
  ObjectInfo object = {};
  AttributeInfo attributes = {};
  ControlPanelInfo panel = {};
  ImageInfo image = {};
  TextInfo text = {};
  MetaFileInfo metaFile = {};
  SeqPresentationInfo seqPresentation = {};
  u16 propsheetMode = 0;

 private:
  PresentedObject() = default;
  void build(u32 convId, const std::string& workFolder);

  ObjectAttributeRecord record_ = {};
  AttributeInfo built_ = {};
  // The options that the object-settings sheets offer: the host lists no
  // connectors, formats or compressions of its own; the sheets complete it.
  MmValidPsheetOptions psheetOptions_ = {};
  MmApiInfo info_ = {};
};

}  // namespace mmhost
