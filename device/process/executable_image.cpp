#include "device/process/executable_image.h"

#include <link.h>
#include <unwind.h>

namespace device {
namespace {

constexpr int kMaxCodeSegments = 4;
struct CodeSegment {
  uintptr_t start;
  uintptr_t end;
};
CodeSegment codeSegments[kMaxCodeSegments] = {};
int codeSegmentCount = 0;

int FirstObject(dl_phdr_info* info, size_t, void* result) {
  *static_cast<uintptr_t*>(result) = static_cast<uintptr_t>(info->dlpi_addr);
  return 1;  // the executable comes first
}

int RecordExecutableCode(dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum && codeSegmentCount < kMaxCodeSegments; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    codeSegments[codeSegmentCount++] = {start, start + header.p_memsz};
  }
  return 1;  // the executable comes first
}

// Walks from the handler through the signal frame to the interrupted code and on to the
// first frame that lies in the executable.
struct CallSiteSearch {
  uintptr_t interrupted;
  bool pastSignalFrame;
  uintptr_t callSite;
};

_Unwind_Reason_Code VisitFrame(_Unwind_Context* context, void* argument) {
  auto& search = *static_cast<CallSiteSearch*>(argument);
  int beforeInstruction = 0;
  uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (!search.pastSignalFrame) {
    search.pastSignalFrame = beforeInstruction != 0 && ip == search.interrupted;
    return _URC_NO_REASON;
  }
  uintptr_t address = beforeInstruction != 0 ? ip : ip - 1;  // a return address: its call
  if (!IsExecutableCode(address)) return _URC_NO_REASON;
  search.callSite = address;
  return _URC_END_OF_STACK;
}

}  // namespace

uintptr_t ExecutableLoadAddress() {
  static const uintptr_t loadAddress = [] {
    uintptr_t address = 0;
    dl_iterate_phdr(FirstObject, &address);
    return address;
  }();
  return loadAddress;
}

void LearnExecutableImage() {
  ExecutableLoadAddress();
  if (codeSegmentCount == 0) dl_iterate_phdr(RecordExecutableCode, nullptr);
}

bool IsExecutableCode(uintptr_t address) {
  for (int i = 0; i < codeSegmentCount; ++i) {
    if (address >= codeSegments[i].start && address < codeSegments[i].end) return true;
  }
  return false;
}

uintptr_t ProgramCallSite(uintptr_t interrupted) {
  CallSiteSearch search{interrupted, false, 0};
  _Unwind_Backtrace(VisitFrame, &search);
  return search.callSite;
}

}  // namespace device
