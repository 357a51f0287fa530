#include "mm_libraries.h"

namespace mmhost {

MmLibraries::MmLibraries(const std::string& folder) {
  qrvnars_ = load(folder, "qrvnars.dll", true);
  qrvnapiw_ = load(folder, "QRVNAPIW.DLL", true);
  // The client suite's sequence start and end: without it the editor
  // leaves those calls out.
  zvkunkdx_ = load(folder, "zvkunkdx.dll", false);
  qrvnapw_ = load(folder, "QRVNAPW.DLL", true);
  if (!qrvnapw_) return;
  // QRVNAPW brings the actions and the sequence services with it; the host
  // holds them by name too, for the entries it calls itself (the drop) and
  // the device model behind the actions.
  qrvnacw_ = load(folder, "QRVNACW.DLL", true);
  qrvnaqw_ = load(folder, "QRVNAQW.DLL", true);
  bind(qrvnapw_, "QRVNAPW", "apCreateControlPanel", createControlPanel);
  bind(qrvnapw_, "QRVNAPW", "apCreateSequenceEditor", createSequenceEditor);
  bind(qrvnapw_, "QRVNAPW", "apShowSequenceEditor", showSequenceEditor);
  bind(qrvnapw_, "QRVNAPW", "apInitializeHelp", initializeHelp);
  bind(qrvnapw_, "QRVNAPW", "apCloseMRI", closeMri);
  bind(qrvnapw_, "QRVNAPW", "GuiMsgFilter", msgFilter);
  bind(qrvnaqw_, "QRVNAQW", "aqSeqEditorUserMessage", seqEditorUserMessage);
}

MmLibraries::~MmLibraries() {
  for (HMODULE m : {qrvnaqw_, qrvnacw_, qrvnapw_, zvkunkdx_, qrvnapiw_, qrvnars_})
    if (m) FreeLibrary(m);
}

HMODULE MmLibraries::load(const std::string& folder, const char* file, bool needed) {
  const std::string path = folder + file;
  HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!m && needed) problems_ += std::string(problems_.empty() ? "" : "; ") + path + " could not be loaded";
  return m;
}

template <class F>
void MmLibraries::bind(HMODULE module, const char* moduleName, const char* name, F& entry) {
  FARPROC p = module ? GetProcAddress(module, name) : nullptr;
  if (!p) problems_ += std::string(problems_.empty() ? "" : "; ") + moduleName + " has no " + name;
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace mmhost
