// MmApiInfo blocks as the multimedia host builds them, one builder per
// object kind: every record the block points to lives in the builder.
#pragma once
#include <qrvn/mm_records.h>

#include <string>

namespace qrvnmm {

class MmApiBuilder {
 public:
  // The object of the kind (MmObjectKinds) with its presentation kind, in
  // control-panel mode 1 (present), transport state stopped.
  static MmApiBuilder audio() { return MmApiBuilder(QRVN_KIND_AUDIO, QRVN_PRES_MCI, QRVN_DEV_WAVEAUDIO); }
  static MmApiBuilder video() { return MmApiBuilder(QRVN_KIND_VIDEO, QRVN_PRES_MCI, QRVN_DEV_DIGITAL_VIDEO); }
  static MmApiBuilder image() { return MmApiBuilder(QRVN_KIND_IMAGE, QRVN_PRES_IMAGE, 0); }
  static MmApiBuilder text() { return MmApiBuilder(QRVN_KIND_STATIC_4, QRVN_PRES_TEXT, 0); }
  static MmApiBuilder metafile() { return MmApiBuilder(QRVN_KIND_STATIC_5, QRVN_PRES_METAFILE, 0); }
  static MmApiBuilder sequence() { return MmApiBuilder(QRVN_KIND_SEQUENCE, QRVN_PRES_MCI, 0); }
  static MmApiBuilder device() { return MmApiBuilder(QRVN_KIND_DEVICE, QRVN_PRES_MCI, QRVN_DEV_OVERLAY); }

  MmApiBuilder& objectId(const std::string& id);
  MmApiBuilder& localFile(const std::string& path);
  MmApiBuilder& title(const std::string& title);
  MmApiBuilder& mode(u16 panelMode);
  MmApiBuilder& device(u16 deviceId, const std::string& alias, u32 length);

  MmApiInfo* info() { return &info_; }
  MmApiRequest request;
  MciInfo mci;
  ObjectInfo object;
  AttributeInfo attributes;
  ControlPanelInfo panel;
  ImageInfo imageInfo;
  TextInfo textInfo;
  MetaFileInfo metaFileInfo;
  SeqPresentationInfo seqPresentation;
  u16 propsheetMode = 0;

  MmApiBuilder(const MmApiBuilder&) = delete;
  MmApiBuilder(MmApiBuilder&& other) noexcept;
  MmApiBuilder& operator=(const MmApiBuilder&) = delete;

 private:
  MmApiBuilder(u16 kind, u16 presentation, u16 deviceType);
  void link();
  MmApiInfo info_;
};

}  // namespace qrvnmm
