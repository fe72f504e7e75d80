#pragma once
// Input that a player hands out as the recorded run got it: each event arrives at the call
// the recording counted (after so many calls that found nothing), paced by its recorded
// time; after the last one the recording counts the calls that still found nothing, and a
// call beyond those is one the recorded run never made.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "device/recording/recording.h"

namespace device {

template <typename Event>
class RecordedArrivals {
 public:
  enum class Outcome { Nothing, Arrived, Beyond };

  // An event that arrived after `callsBefore` calls that found nothing.
  void Add(uint64_t callsBefore, const Event& event, double time) {
    arrivals_.push_back(Arrival{callsBefore, event, time});
  }
  // The calls that found nothing after the last event.
  void SetTrailingCalls(uint64_t calls) { trailingCalls_ = calls; }

  // A call of the program: what arrives at it (`event`, once the replay's pace has come to
  // its time; `wait` waits meanwhile, as Recording::Pace says).
  Outcome Call(Recording& recording, Event& event, const std::function<void(uint32_t)>& wait = {}) {
    ++calls_;
    if (arrivals_.empty()) return calls_ > trailingCalls_ ? Outcome::Beyond : Outcome::Nothing;
    if (calls_ <= arrivals_.front().callsBefore) return Outcome::Nothing;
    const Arrival arrival = arrivals_.front();
    arrivals_.pop_front();
    recording.Pace(arrival.time, wait);
    event = arrival.event;
    calls_ = 0;
    return Outcome::Arrived;
  }

  // The difference when events were left that the replay never asked for ("" when none).
  std::string Unread(const std::string& what) const {
    if (arrivals_.empty()) return "";
    return "it ended with " + std::to_string(arrivals_.size()) + " of the recorded " + what +
           " never asked for";
  }

 private:
  struct Arrival {
    uint64_t callsBefore;
    Event event;
    double time;
  };
  std::deque<Arrival> arrivals_;
  uint64_t trailingCalls_ = 0;
  uint64_t calls_ = 0;  // since the last event
};

// The digests of what a screen showed ("p SCREEN DIGEST" lines), compared in order with
// what a replay shows. A line that is no digest (nor "none", where `none` allows it) refuses
// the replay.
class RecordedDigests {
 public:
  RecordedDigests(Recording& recording, const std::string& screen, bool none);
  // Compares the next recorded digest with `digest` ("none" for no screen shown); a
  // difference names `where`.
  void Check(const std::string& digest, const std::string& where);

 private:
  Recording& recording_;
  std::deque<RecordedLine> digests_;
};

}  // namespace device
