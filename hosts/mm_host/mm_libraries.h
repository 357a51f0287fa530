// The libraries of the multimedia windows, loaded as the host loads them:
// first the message library qrvnars, QRVNAPIW and the client suite's
// zvkunkdx (which QRVNAQW and QRVNAPW find already loaded), then QRVNAPW
// from the SHARED folder, which brings QRVNACW and QRVNAQW with it.
#pragma once
#include <windows.h>

#include <qrvn/object_attributes.h>

#include <string>

#include "qrvnapw.h"

namespace mmhost {

class MmLibraries {
 public:
  // Loads every library from the folder (with a trailing '\') and binds
  // the entries the host calls; what could not be found is in problems().
  explicit MmLibraries(const std::string& sharedFolder);
  ~MmLibraries();
  MmLibraries(const MmLibraries&) = delete;
  MmLibraries& operator=(const MmLibraries&) = delete;

  // True when QRVNAPW and every entry the host needs were found.
  bool ready() const { return problems_.empty(); }
  const std::string& problems() const { return problems_; }
  bool clientSequenceLibraryLoaded() const { return zvkunkdx_ != nullptr; }

  decltype(&apCreateControlPanel) createControlPanel = nullptr;
  decltype(&apCreateSequenceEditor) createSequenceEditor = nullptr;
  decltype(&apShowSequenceEditor) showSequenceEditor = nullptr;
  decltype(&apInitializeHelp) initializeHelp = nullptr;
  decltype(&apCloseMRI) closeMri = nullptr;
  decltype(&GuiMsgFilter) msgFilter = nullptr;
  // QRVNAQW's entry for server objects dropped on a sequence editor.
  void (*seqEditorUserMessage)(ObjectAttributeRecord*, u32, MmApiInfo*, HWND) = nullptr;

 private:
  HMODULE load(const std::string& folder, const char* file, bool needed);
  template <class F>
  void bind(HMODULE module, const char* moduleName, const char* name, F& entry);

  HMODULE qrvnars_ = nullptr;
  HMODULE qrvnapiw_ = nullptr;
  HMODULE zvkunkdx_ = nullptr;
  HMODULE qrvnapw_ = nullptr;
  HMODULE qrvnacw_ = nullptr;
  HMODULE qrvnaqw_ = nullptr;
  std::string problems_;
};

}  // namespace mmhost
