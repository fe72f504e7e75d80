/*
 * Refuses malformed digests at construction, then matches the recorded ones with the screens shown
 * purely by their order.
 */
#include "device/recording/recorded_arrivals.h"

namespace device {

RecordedDigests::RecordedDigests(Recording& recording, const std::string& screen, bool none)
    : recording_(recording), digests_(recording.Take("p " + screen)) {
  for (const RecordedLine& line : digests_) {
    // The comparison in Check is one of plain text, so upper-case digits are refused here.
    const bool digest = line.data.size() == 64 &&
                        line.data.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!digest && !(none && line.data == "none")) {
      recording_.Refuse(line, "is no digest of a " + screen + " screen");
    }
  }
}

void RecordedDigests::Check(const std::string& digest, const std::string& where) {
  if (digests_.empty()) {
    recording_.NoteDifference(where + " has nothing recorded to compare with");
    return;
  }
  const RecordedLine recorded = std::move(digests_.front());
  // Taken off before the comparison, so a screen that differs does not shift the ones after it.
  digests_.pop_front();
  if (digest != recorded.data) {
    recording_.NoteDifference(where + " differs from the recorded run's (line " +
                              std::to_string(recorded.number) + ")");
  }
}

}  // namespace device
