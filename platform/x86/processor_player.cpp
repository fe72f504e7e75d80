/*
 * Answers processor calls from a recording instead of running the instructions. Each kind of call
 * has its own stream, read in order, so calls of one kind must come in the recorded order. Where a
 * stream gives no answer, the identification and flag calls return zeros and the division test
 * returns false.
 */
#include "platform/x86/processor_player.h"

namespace x86 {

// The numbers match what ProcessorRecorder writes: leaf and four registers make 5 values, mask,
// before and after make 3, and the division test has 1.
ProcessorPlayer::ProcessorPlayer(device::Recording& recording)
    : recording_(recording),
      cpuid_(recording, "cpuid", 5),
      flags_(recording, "flags", 3),
      alignedFlags_(recording, "aligned-flags", 3),
      division_(recording, "division-zero-flag", 1, 1),
      tsc_(recording, "tsc", "the time-stamp counter") {}

const std::vector<uint64_t>* ProcessorPlayer::Answer(device::RecordedAnswers& answers,
                                                     const char* call, uint32_t asked) {
  const std::vector<uint64_t>* answer = answers.Next();
  // Value 0 is the leaf or mask that was asked, so the results start at index 1.
  if (answer != nullptr && (*answer)[0] != asked) {
    recording_.NoteDifference(std::string("it asked ") + call + " " + std::to_string(asked) +
                              " where the recorded run asked " + std::to_string((*answer)[0]));
  }
  return answer;
}

CpuidRegisters ProcessorPlayer::Cpuid(uint32_t leaf) {
  const std::vector<uint64_t>* r = Answer(cpuid_, "cpuid", leaf);
  if (r == nullptr) return {};
  return {static_cast<uint32_t>((*r)[1]), static_cast<uint32_t>((*r)[2]),
          static_cast<uint32_t>((*r)[3]), static_cast<uint32_t>((*r)[4])};
}

FlagsProbe ProcessorPlayer::Probe(device::RecordedAnswers& answers, const char* call,
                                  uint32_t mask) {
  const std::vector<uint64_t>* r = Answer(answers, call, mask);
  if (r == nullptr) return {};
  return {static_cast<uint32_t>((*r)[1]), static_cast<uint32_t>((*r)[2])};
}

FlagsProbe ProcessorPlayer::InvertFlags(uint32_t mask) {
  return Probe(flags_, "flags", mask);
}

FlagsProbe ProcessorPlayer::InvertFlagsOnAlignedStack(uint32_t mask) {
  return Probe(alignedFlags_, "aligned-flags", mask);
}

// Nothing is asked with this call, so value 0 is the answer itself and there is nothing to
// compare.
bool ProcessorPlayer::ZeroFlagAfterDivision() {
  const std::vector<uint64_t>* r = division_.Next();
  return r != nullptr && (*r)[0] == 1;
}

uint64_t ProcessorPlayer::ReadTimeStampCounter() {
  bool writtenDown = false;
  return tsc_.Answer(writtenDown);
}

}  // namespace x86
