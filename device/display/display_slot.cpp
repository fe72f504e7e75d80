#include "device/display/display.h"
#include "device/display/host_display.h"

namespace device {
namespace {

Display* MakeHostDisplay() {
  return new HostDisplay();
}

DeviceSlot<Display> displaySlot(MakeHostDisplay);

}  // namespace

Display& CurrentDisplay() {
  return displaySlot.Current();
}
Display* DisplayInUse() {
  return displaySlot.InUse();
}
void InstallDisplay(Display* display) {
  displaySlot.Install(display);
}

}  // namespace device
