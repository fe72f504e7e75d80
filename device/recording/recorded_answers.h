#pragma once
// The recorded answers to one call of a device ("a CALL V1 V2 ..." lines: unsigned decimal
// numbers), handed out in order to a player. A line that is not such an answer refuses the
// replay; asking beyond the recorded answers, or fewer times, is a difference.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/recording/recording.h"

namespace device {

class RecordedAnswers {
 public:
  // Takes the answers of `call`, each of `values` numbers of at most `largest`.
  RecordedAnswers(Recording& recording, const std::string& call, size_t values,
                  uint64_t largest = UINT32_MAX);
  // The next answer; nullptr beyond the recorded ones.
  const std::vector<uint64_t>* Next();
  // The next answer of a call the recorded run may not have made (an answer written only
  // when it changed): nullptr, and no difference, when there is none.
  const std::vector<uint64_t>* NextIfRecorded() { return answers_.empty() ? nullptr : Next(); }

 private:
  Recording& recording_;
  std::string call_;
  std::deque<std::vector<uint64_t>> answers_;
  std::vector<uint64_t> current_;
  uint64_t beyond_ = 0;
};

// The text of an answer line of a call: "CALL V1 V2 ...".
std::string AnswerText(const std::string& call, const std::vector<uint64_t>& values);

}  // namespace device
