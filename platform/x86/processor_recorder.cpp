/*
 * Passes each call to the wrapped processor, writes the question and the answer down, and returns
 * the answer unchanged. The order of the values is the one ProcessorPlayer reads back.
 */
#include "platform/x86/processor_recorder.h"

#include "device/recording/recorded_answers.h"

namespace x86 {

CpuidRegisters ProcessorRecorder::Cpuid(uint32_t leaf) {
  const CpuidRegisters r = processor_.Cpuid(leaf);
  // The leaf comes first because the replay compares it with the leaf it is asked for.
  writer_.Append("a", device::AnswerText("cpuid", {leaf, r.eax, r.ebx, r.ecx, r.edx}));
  return r;
}

FlagsProbe ProcessorRecorder::InvertFlags(uint32_t mask) {
  const FlagsProbe probe = processor_.InvertFlags(mask);
  writer_.Append("a", device::AnswerText("flags", {mask, probe.before, probe.after}));
  return probe;
}

FlagsProbe ProcessorRecorder::InvertFlagsOnAlignedStack(uint32_t mask) {
  const FlagsProbe probe = processor_.InvertFlagsOnAlignedStack(mask);
  writer_.Append("a", device::AnswerText("aligned-flags", {mask, probe.before, probe.after}));
  return probe;
}

bool ProcessorRecorder::ZeroFlagAfterDivision() {
  const bool zero = processor_.ZeroFlagAfterDivision();
  // Written as 1 or 0; the replay takes 1 as true.
  writer_.Append("a", device::AnswerText("division-zero-flag", {zero ? 1u : 0u}));
  return zero;
}

}  // namespace x86
