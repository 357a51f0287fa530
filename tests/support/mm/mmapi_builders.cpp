/*
 * Builds an MmApiInfo whose pointers lead to records held in the same builder. The constructor
 * sets the defaults, link() points info_ at the records, and the chained setters change those
 * records in place, so a pointer from info() sees later changes but must not outlive the builder.
 */
#include "mmapi_builders.h"

#include <string.h>

namespace qrvnmm {

namespace {
template <size_t N>
void copyText(char (&field)[N], const std::string& value) {
  memset(field, 0, N);
  // At most N - 1 bytes are copied and the last stays zero: a field of 8 given 10 characters keeps
  // the first 7.
  memcpy(field, value.data(), value.size() < N - 1 ? value.size() : N - 1);
}
}  // namespace

MmApiBuilder::MmApiBuilder(u16 kind, u16 presentation, u16 deviceType)
    : request(), mci(), object(), attributes(), panel(), imageInfo(), textInfo(), metaFileInfo(), seqPresentation(),
      info_() {
  object.usObjectKind = kind;
  panel.usMode = QRVN_PANEL_PRESENT;
  panel.usPresentationKind = presentation;
  panel.usSliderState = QRVN_SLIDER_NORMAL;
  mci.usDeviceType = deviceType;
  mci.ulState = QRVN_ST_STOPPED;
  mci.ulSaveType = QRVN_NO_SAVE_TYPE;
  imageInfo.lRegionLeft = -1;
  memset(&attributes, 0xFF, sizeof attributes);  // no setting applies
  // Must follow the fill with 0xFF, which would otherwise leave every bit of this field set.
  attributes.ulSettingsGiven = 0;
  link();
}

// The records are copied but info_ is not, since its pointers would still lead into the source
// builder.
MmApiBuilder::MmApiBuilder(MmApiBuilder&& o) noexcept
    : request(o.request), mci(o.mci), object(o.object), attributes(o.attributes), panel(o.panel),
      imageInfo(o.imageInfo), textInfo(o.textInfo), metaFileInfo(o.metaFileInfo),
      seqPresentation(o.seqPresentation), propsheetMode(o.propsheetMode), info_() {
  link();
}

void MmApiBuilder::link() {
  info_ = {};
  info_.pRequest = &request;
  info_.pMciInfo = &mci;
  info_.pObjectInfo = &object;
  info_.pAttributeInfo = &attributes;
  info_.pControlPanelInfo = &panel;
  info_.pusPropsheetMode = &propsheetMode;
  info_.pImageInfo = &imageInfo;
  info_.pTextInfo = &textInfo;
  info_.pMetaFileInfo = &metaFileInfo;
  info_.pSeqPresentationInfo = &seqPresentation;
}

MmApiBuilder& MmApiBuilder::objectId(const std::string& id) {
  copyText(request.szObjectId, id);
  return *this;
}

MmApiBuilder& MmApiBuilder::localFile(const std::string& path) {
  copyText(object.szLocalFile, path);
  return *this;
}

MmApiBuilder& MmApiBuilder::title(const std::string& t) {
  copyText(object.szTitle, t);
  return *this;
}

MmApiBuilder& MmApiBuilder::mode(u16 panelMode) {
  panel.usMode = panelMode;
  return *this;
}

MmApiBuilder& MmApiBuilder::device(u16 deviceId, const std::string& alias, u32 length) {
  mci.usDeviceId = deviceId;
  copyText(mci.szAlias, alias);
  mci.ulLength = length;
  return *this;
}

}  // namespace qrvnmm
