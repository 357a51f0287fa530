#include "presented_object.h"

#include <string.h>

#include <qrvn/qrvnosw.h>

namespace mmhost {

namespace {

template <size_t N>
void setText(char (&field)[N], const std::string& value) {
  memset(field, 0, N);
  memcpy(field, value.data(), value.size() < N - 1 ? value.size() : N - 1);
}

struct KindOfType {
  const char* prefix;  // the type code's first characters
  u16 kind;
  u16 presentation;
  u16 deviceType;
  const char* extension;
};

// The kinds the host presents, by the server's type code.
const KindOfType kKinds[] = {
    {"UMS", QRVN_KIND_SEQUENCE, QRVN_PRES_MCI, 0, ".SEQ"},
    {"UMDA", QRVN_KIND_AUDIO, QRVN_PRES_MCI, QRVN_DEV_WAVEAUDIO, ".WAV"},
    {"UMDV", QRVN_KIND_VIDEO, QRVN_PRES_MCI, QRVN_DEV_DIGITAL_VIDEO, ".AVI"},
    {"UMDI", QRVN_KIND_IMAGE, QRVN_PRES_IMAGE, 0, ".BMP"},
    {"UMDT", QRVN_KIND_STATIC_4, QRVN_PRES_TEXT, 0, ".TXT"},
    {"UMDG", QRVN_KIND_STATIC_5, QRVN_PRES_METAFILE, 0, ".WMF"},
};

const KindOfType* kindOf(const char* type) {
  for (const KindOfType& k : kKinds)
    if (strncmp(type, k.prefix, strlen(k.prefix)) == 0) return &k;
  return nullptr;
}

// The file name of the object's data in the work folder: the last part of
// its repository path, else its id with the kind's extension.
std::string dataFileName(const ObjectAttributeRecord& r, const KindOfType& k) {
  std::string repository(r.szRepositoryPath, strnlen(r.szRepositoryPath, sizeof r.szRepositoryPath));
  while (!repository.empty() && repository.back() == ' ') repository.pop_back();
  const size_t slash = repository.find_last_of("/\\");
  std::string name = slash == std::string::npos ? repository : repository.substr(slash + 1);
  // Only a plain file name may name a file in the work folder.
  if (name.empty() || name.find_first_of(":*?\"<>|") != std::string::npos || name == "." || name == "..")
    name = std::string(r.szObjectId, strnlen(r.szObjectId, sizeof r.szObjectId)) + k.extension;
  return name;
}

}  // namespace

std::unique_ptr<PresentedObject> PresentedObject::fromServer(u32 convId, const std::string& objectId,
                                                             const std::string& workFolder, std::string* why) {
  std::unique_ptr<PresentedObject> p(new PresentedObject());
  u32 bytes = 0, count = 0;
  const u16 rc = ooRtvObjectAttribute(1, convId, objectId.c_str(), ATTR_ATTRIBUTE_RECORD, sizeof p->record_, &bytes,
                                      &count, &p->record_);
  if (rc != 0) {
    *why = "the server did not describe object " + objectId + " (code " + std::to_string(rc) + ")";
    return nullptr;
  }
  if (!kindOf(p->record_.szType)) {
    *why = "object " + objectId + " is of type \"" + std::string(p->record_.szType) +
           "\", which this host does not present";
    return nullptr;
  }
  p->build(convId, workFolder);
  const std::string data = p->object.szDataPath;
  if (data.size() + 1 >= sizeof p->object.szDataPath) {
    *why = "the work folder's path is too long for the object's data path";
    return nullptr;
  }
  return p;
}

void PresentedObject::build(u32 convId, const std::string& workFolder) {
  const KindOfType& k = *kindOf(record_.szType);
  request.ulConvId = convId;
  setText(request.szObjectId, record_.szObjectId);

  const std::string data = workFolder + dataFileName(record_, k);
  setText(object.szLocalFile, data);
  setText(object.szDataPath, data);
  setText(object.szTitle, record_.szName);
  object.usObjectKind = k.kind;

  mci.usDeviceType = k.deviceType;
  mci.ulTimeFormat = QRVN_TF_MILLISECONDS;
  mci.ulState = QRVN_ST_STOPPED;
  mci.usScale = 1;
  mci.ulSaveType = QRVN_NO_SAVE_TYPE;

  // No setting applies unless the host gives it: a clip is stereo, and a
  // recording would overwrite.
  memset(&attributes, 0xFF, sizeof attributes);
  attributes.ulSettingsGiven = 0;
  attributes.ulRecordMode = QRVN_REC_OVERWRITE;
  if (k.kind == QRVN_KIND_AUDIO || k.kind == QRVN_KIND_VIDEO) {
    attributes.ulExistingObject = 1;
    attributes.ulChannels = 2;
  }
  built_ = attributes;

  panel.usMode = QRVN_PANEL_PRESENT;
  panel.usPresentationKind = k.presentation;
  panel.usSliderState = QRVN_SLIDER_NORMAL;
  // A clip's panel shows its position slider (200 pixels wide, as the
  // panel makes it) with an increment for each of its arm positions.
  if (k.kind == QRVN_KIND_AUDIO || k.kind == QRVN_KIND_VIDEO) {
    panel.ulPositionControl = 1;
    panel.usSliderDimension = 200;
    panel.usSliderIncrements = QRVN_SLIDER_ARM_MAX;
  }
  image.lRegionLeft = -1;

  info_.pRequest = &request;
  info_.pMciInfo = &mci;
  info_.pObjectInfo = &object;
  info_.pAttributeInfo = &attributes;
  info_.pPsheetOptions = &psheetOptions_;
  info_.pControlPanelInfo = &panel;
  info_.pusPropsheetMode = &propsheetMode;
  info_.pImageInfo = &image;
  info_.pTextInfo = &text;
  info_.pMetaFileInfo = &metaFile;
  info_.pSeqPresentationInfo = &seqPresentation;
}

std::string PresentedObject::memberFile() const {
  std::string path = object.szDataPath;
  if (!path.empty()) path.back() = 'U';
  return path;
}

bool PresentedObject::attributesAsBuilt() const { return memcmp(&attributes, &built_, sizeof attributes) == 0; }

}  // namespace mmhost
