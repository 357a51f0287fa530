// Figures of the sequence editor services against the simulated server:
// the time to open a sequence of 100 members (one general record and one
// container lookup per member, the container's name once) and the time to
// save it (the member-info file written, the server's member list read
// back). It prints figures and asserts nothing about time; it fails when a
// round opened fewer rows than the sequence has members, the save did not
// answer that it saved, or the sequence could not be made. With --short it
// makes one round.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "bench_figures.h"
#include "member_file.h"
#include "mm/dialog_template.h"
#include "presented_object.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/seq_records.h"
#include "stop_system.h"

namespace {

const int kMembers = 100;
const int kRounds = 5;
const char kFolderName[] = "Sequence benchmark";
// The multimedia host's work folder, which holds the member-info file.
const char kWorkFolder[] = "C:\\QRVN\\mmwork\\";

typedef void (*EditorCall)(GuiParms*);
typedef u32 (*SaveCall)(GuiParms*);

struct Services {
  EditorCall init = nullptr, term = nullptr;
  SaveCall save = nullptr;
};

bool loadServices(Services* s) {
  // The multimedia host has loaded the message library and QRVNAPIW.
  LoadLibraryA("qrvnars.dll");
  LoadLibraryA("QRVNAPIW.DLL");
  HMODULE aqw = LoadLibraryA("QRVNAQW.DLL");
  if (!aqw) return false;
  s->init = reinterpret_cast<EditorCall>(reinterpret_cast<void*>(GetProcAddress(aqw, "aqInitSeqEditor")));
  s->term = reinterpret_cast<EditorCall>(reinterpret_cast<void*>(GetProcAddress(aqw, "aqTermSeqEditor")));
  s->save = reinterpret_cast<SaveCall>(reinterpret_cast<void*>(GetProcAddress(aqw, "aqFileSave")));
  return s->init && s->term && s->save;
}

INT_PTR CALLBACK plainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A window holding the editor's member list (control 2193) with its
// seven columns, as the sequence editor has it.
HWND makeEditorWindow() {
  qrvnmm::DialogTemplate t(WS_POPUP | WS_CAPTION | DS_SETFONT, "Sequence benchmark", 10, 10, 300, 160);
  t.add({QRVN_SEQ_LIST_VIEW, WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 0, 0, 300, 160});
  HWND hwnd = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, plainDialog, 0);
  for (int c = 0; hwnd && c < 7; ++c) {
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 40;
    SendDlgItemMessageA(hwnd, QRVN_SEQ_LIST_VIEW, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                        reinterpret_cast<LPARAM>(&col));
  }
  return hwnd;
}

// Drains what the services posted (the close of the editor's window).
void drain() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// A folder of 100 audio objects and a sequence that lists them all; false
// when the server refused a step.
bool makeSequence(u32 conv, std::string* sequence, std::vector<MemberInfoRecord>* records) {
  char root[21] = {}, folder[21] = {}, existing[21] = {}, id[21] = {};
  u32 bytes = 0, count = 0, held = 0;
  if (ooRtvObjectAttribute(1, conv, nullptr, ATTR_ROOT_CONTAINER, sizeof root, &bytes, &count, root)) return false;
  u16 rc = ooCreateObject(1, conv, "UGC", kFolderName, root, folder, existing);
  if (rc == OS_RC_NAME_EXISTS) {
    ooDeleteObject(1, conv, existing, 1, &held);
    rc = ooCreateObject(1, conv, "UGC", kFolderName, root, folder, existing);
  }
  if (rc || ooCreateObject(1, conv, "UMS", "Benchmark sequence", folder, id, existing)) return false;
  *sequence = id;
  for (int i = 1; i <= kMembers; ++i) {
    char name[40], member[21] = {};
    snprintf(name, sizeof name, "Member %03d", i);
    if (ooCreateObject(1, conv, "UMDA", name, folder, member, existing)) return false;
    if (ooSetObjectAttribute(1, conv, sequence->c_str(), ATTR_SEQUENCE_MEMBERS, 1, member, nullptr)) return false;
    char line[80];
    snprintf(line, sizeof line, "%s:%d:%d", member, i, i == 1 ? 0 : -(i - 1));
    MemberInfoRecord r;
    if (!mmhost::parseMemberRecord(line, &r)) return false;
    records->push_back(r);
  }
  return true;
}

void printFigure(const char* what, const std::vector<double>& ms) {
  printf("  %-44s median %8.1f ms   fastest %8.1f ms   slowest %8.1f ms\n", what, bench::percentile(ms, 0.5),
         bench::percentile(ms, 0.0), bench::percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const int rounds = bench::shortRun(argc, argv) ? 1 : kRounds;
  bench::Verdict verdict("seq_bench");
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  Services aq;
  if (!loadServices(&aq)) {
    printf("seq_bench: the sequence editor services could not be loaded\n");
    return 1;
  }
  u32 conv = 0;
  if (u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &conv, 0)) {
    printf("seq_bench: no communication with the server system (code %u)\n", rc);
    return 1;
  }
  char systemName[300] = {};
  caRtvKDXCommInfo(conv, 3, systemName, 0);
  std::string sequenceId;
  std::vector<MemberInfoRecord> records;
  bool ok = makeSequence(conv, &sequenceId, &records);
  std::string why;
  std::unique_ptr<mmhost::PresentedObject> sequence;
  if (!ok) why = "the server refused a step";
  CreateDirectoryA(kWorkFolder, nullptr);
  if (ok) sequence = mmhost::PresentedObject::fromServer(conv, sequenceId, kWorkFolder, &why);
  ok = ok && sequence;
  if (ok && !mmhost::writeMemberFile(sequence->memberFile(), records)) {
    why = "its member-info file " + sequence->memberFile() + " could not be written";
    ok = false;
  }
  if (!ok) verdict.missing("the benchmark's sequence could not be made: " + why);

  std::vector<double> open, save;
  for (int round = 0; ok && round < rounds; ++round) {
    HWND editor = makeEditorWindow();
    GuiParms g = {};
    g.hwnd = editor;
    g.pMmApiInfo = sequence->info();
    const double t0 = bench::nowMs();
    aq.init(&g);
    const double t1 = bench::nowMs();
    const int rows = ListView_GetItemCount(GetDlgItem(editor, QRVN_SEQ_LIST_VIEW));
    const u32 saved = aq.save(&g);
    const double t2 = bench::nowMs();
    if (sequence->panel.usStoredCode || rows != kMembers || saved != 1) {
      verdict.missing("round " + std::to_string(round + 1) + " opened " + std::to_string(rows) + " of " +
                      std::to_string(kMembers) + " rows (stored code " + std::to_string(sequence->panel.usStoredCode) +
                      "), save answered " + std::to_string(saved));
      ok = false;
    }
    open.push_back(t1 - t0);
    save.push_back(t2 - t1);
    aq.term(&g);
    drain();
    DestroyWindow(editor);
  }
  if (ok) {
    printf("Sequence editor services, a sequence of %d members, %d rounds (machine load %s):\n", kMembers, rounds,
           bench::machineLoad().c_str());
    printFigure("open (file, members, general records, containers)", open);
    printFigure("save (file written, member list read back)", save);
  }
  u32 held = 0;
  char folder[21] = {};
  u32 bytes = 0, count = 0;
  if (sequence && !ooRtvObjectAttribute(1, conv, sequenceId.c_str(), ATTR_CONTAINER, sizeof folder, &bytes, &count,
                                        folder))
    ooDeleteObject(1, conv, folder, 1, &held);
  if (sequence) DeleteFileA(sequence->memberFile().c_str());
  if (!hosts::stopSystemAndManager(conv, systemName)) verdict.missing("the system and the manager did not stop");
  return verdict.end();
}
