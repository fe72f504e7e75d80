// The OS/2 back end's screen model: video mode, text window, start-up attribute.

#include "lib/console/os2/back_end_state.h"
#include "lib/console/os2/console_os2.h"

namespace karn {

os2::VIOMODEINFO ScreenModeInfo = {};
uint16_t ScreenMode = 0;
uint16_t WindowTopLeft = 0;
uint16_t WindowBottomRight = 0;
uint8_t CurrentAttribute = 7;
uint8_t StartupAttribute = 0;

void ReadScreenMode() {
  ScreenModeInfo.cb = sizeof(os2::VIOMODEINFO);
  os2::VioGetMode(&ScreenModeInfo, 0);
  uint16_t mode = ScreenModeInfo.col == 40 ? 0 : 2;
  if ((ScreenModeInfo.fbType & os2::VGMT_DISABLEBURST) == 0) mode += 1;
  if (ScreenModeInfo.color == 0) mode = 7;
  if (ScreenModeInfo.row > 25) mode += 0x100;
  ScreenMode = mode;
}

void SetTextMode(uint16_t mode) {
  uint8_t number = static_cast<uint8_t>(mode & 0xFF);
  ReadScreenMode();
  os2::VIOCONFIGINFO config{};
  config.cb = sizeof(os2::VIOCONFIGINFO);
  os2::VioGetConfig(os2::VIO_CONFIG_CURRENT, &config, 0);

  ScreenModeInfo.cb = sizeof(os2::VIOMODEINFO);
  ScreenModeInfo.fbType = os2::VGMT_OTHER;
  ScreenModeInfo.color = os2::COLORS_16;
  ScreenModeInfo.col = 80;
  ScreenModeInfo.row = 25;
  ScreenModeInfo.hres = 720;
  ScreenModeInfo.vres = 400;
  if (number == 0 || number == 1) {
    ScreenModeInfo.col = 40;
    ScreenModeInfo.hres = 360;
  }
  if (mode & 0x100) {
    if (config.adapter == os2::DISPLAY_EGA) {
      ScreenModeInfo.row = 43;
      ScreenModeInfo.vres = 350;
      ScreenModeInfo.hres = 640;
    } else if (config.adapter != os2::DISPLAY_MONOCHROME && config.adapter != os2::DISPLAY_CGA) {
      ScreenModeInfo.row = 50;
      ScreenModeInfo.vres = 400;
      ScreenModeInfo.hres = 720;
    }
  }
  if (number == 0 || number == 2) ScreenModeInfo.fbType = os2::VGMT_OTHER | os2::VGMT_DISABLEBURST;
  if (number == 7) {
    ScreenModeInfo.hres = 720;
    ScreenModeInfo.vres = 350;
    ScreenModeInfo.color = 0;
    ScreenModeInfo.fbType = 0;
  }
  os2::VioSetMode(&ScreenModeInfo, 0);
  ScreenModeInfo.cb = sizeof(os2::VIOMODEINFO);
  os2::VioGetMode(&ScreenModeInfo, 0);

  CurrentAttribute = StartupAttribute;
  ResetWindow();
  const os2::BYTE blank[2] = {' ', CurrentAttribute};
  os2::VioScrollUp(0, 0, 0xFFFF, 0xFFFF, 0xFFFF, blank, 0);
}

void ReadStartupAttribute() {
  char cell[2] = {};
  os2::USHORT length = sizeof cell;
  os2::VioReadCellStr(cell, &length, static_cast<os2::USHORT>(GetCursorRow() - 1),
                      static_cast<os2::USHORT>(GetCursorColumn() - 1), 0);
  StartupAttribute = static_cast<uint8_t>(cell[1] & 0x7F);
  CurrentAttribute = StartupAttribute;
}

void ResetWindow() {
  WindowTopLeft = 0;
  WindowBottomRight =
      static_cast<uint16_t>((ScreenModeInfo.row - 1) * 256 + (ScreenModeInfo.col - 1));
}

}  // namespace karn
