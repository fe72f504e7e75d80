#pragma once
// The current device of one kind: the host device unless a test installed another.
//
// One rule for every device:
// - Lifetime: the host device is made on first use and never destroyed, so a thread that is
//   still running while the process ends (a console reader, a signal handler) never finds it
//   gone. An installed device belongs to the test that installed it.
// - Threads: Current() may be called from any thread, including a signal handler once the
//   host device exists. Install() is called while no other thread uses the device: a test
//   installs before it starts threads and puts the host back after it has joined them.

#include <atomic>
#include <mutex>

namespace device {

template <typename Interface>
class DeviceSlot {
 public:
  using HostMaker = Interface* (*)();
  explicit constexpr DeviceSlot(HostMaker makeHost) : makeHost_(makeHost) {}

  // The installed device, else the host device (made now if this is the first use).
  Interface& Current() {
    if (Interface* device = installed_.load(std::memory_order_acquire)) return *device;
    return Host();
  }

  // The installed device, else the host device if it was made, else nullptr: for the ways
  // out (exit, signals), which give back only what was taken.
  Interface* InUse() const {
    if (Interface* device = installed_.load(std::memory_order_acquire)) return device;
    return host_.load(std::memory_order_acquire);
  }

  // Installs a device (a fake in tests); nullptr puts the host device back.
  void Install(Interface* device) { installed_.store(device, std::memory_order_release); }

  // The host device if it was made, else nullptr (an installed device is not looked at).
  Interface* HostIfMade() const { return host_.load(std::memory_order_acquire); }

  Interface& Host() {
    std::call_once(hostOnce_, [this] { host_.store(makeHost_(), std::memory_order_release); });
    return *host_.load(std::memory_order_acquire);
  }

 private:
  HostMaker makeHost_;
  std::atomic<Interface*> installed_{nullptr};
  std::atomic<Interface*> host_{nullptr};
  std::once_flag hostOnce_;
};

}  // namespace device
