#pragma once
// OS/2 video services (VIOCALLS) as the library uses them, on the terminal device's cell
// screen. The screen has the terminal's size; text modes of that size can be set, graphics
// modes and other sizes are refused. Changes reach the real terminal through the device's
// presenter; the teletype bell rings it.
//
// On OS/2 these are 16-bit entry points taking 16:16 pointers; here they take ordinary
// addresses. The handle argument is the default handle 0.

#include <cstdint>

namespace os2 {

using UCHAR = uint8_t;
using USHORT = uint16_t;
using BYTE = uint8_t;
using HVIO = uint16_t;
using APIRET16 = uint16_t;

constexpr APIRET16 ERROR_VIO_MODE = 355;
constexpr APIRET16 ERROR_VIO_ROW = 358;
constexpr APIRET16 ERROR_VIO_COL = 359;
constexpr APIRET16 ERROR_VIO_INVALID_PARMS = 421;

// VIOMODEINFO::fbType bits.
constexpr UCHAR VGMT_OTHER = 1;
constexpr UCHAR VGMT_GRAPHICS = 2;
constexpr UCHAR VGMT_DISABLEBURST = 4;

// VIOMODEINFO::color: bits of colour.
constexpr UCHAR COLORS_2 = 1;
constexpr UCHAR COLORS_16 = 4;

// VIOCONFIGINFO::adapter.
constexpr USHORT DISPLAY_MONOCHROME = 0;
constexpr USHORT DISPLAY_CGA = 1;
constexpr USHORT DISPLAY_EGA = 2;
constexpr USHORT DISPLAY_VGA = 3;

constexpr USHORT VIO_CONFIG_CURRENT = 0;

// VIOCURSORINFO::attr of a hidden cursor.
constexpr USHORT kCursorHidden = 0xFFFF;

#pragma pack(push, 2)
struct VIOMODEINFO {
  USHORT cb;
  UCHAR fbType;
  UCHAR color;
  USHORT col;
  USHORT row;
  USHORT hres;
  USHORT vres;
  UCHAR fmt_ID;
  UCHAR attrib;
  uint32_t buf_addr;
  uint32_t buf_length;
  uint32_t full_length;
  uint32_t partial_length;
  uint32_t ext_data_addr;
};

struct VIOCONFIGINFO {
  USHORT cb;
  USHORT adapter;
  USHORT display;
  uint32_t cbMemory;
  USHORT Configuration;
  USHORT VDHVersion;
  USHORT Flags;
  uint32_t HWBufferSize;
  uint32_t FullSaveSize;
  uint32_t PartSaveSize;
  USHORT EMAdaptersOFF;
  USHORT EMDisplaysOFF;
};

struct VIOCURSORINFO {
  USHORT yStart;
  USHORT cEnd;
  USHORT cx;
  USHORT attr;  // kCursorHidden: hidden
};
#pragma pack(pop)

static_assert(sizeof(VIOMODEINFO) == 34);
static_assert(sizeof(VIOCONFIGINFO) == 32);
static_assert(sizeof(VIOCURSORINFO) == 8);

// The current mode; fills the first `cb` bytes of the record (at most 34).
APIRET16 VioGetMode(VIOMODEINFO* mode, HVIO vio);

// Sets a text mode of the screen's size (colour, burst); anything else is ERROR_VIO_MODE.
APIRET16 VioSetMode(const VIOMODEINFO* mode, HVIO vio);

// The display configuration (a VGA); fills the first `cb` bytes of the record (at most 32).
APIRET16 VioGetConfig(USHORT configId, VIOCONFIGINFO* config, HVIO vio);

// Scrolls the inclusive rectangle up by `lines` (clipped to the screen; 0xFFFF for bottom
// or right means the screen's edge; lines at or above the height clear it); the freed rows
// are filled with `cell` (character, attribute).
APIRET16 VioScrollUp(USHORT top, USHORT left, USHORT bottom, USHORT right, USHORT lines,
                     const BYTE* cell, HVIO vio);

// Writes characters with one attribute from (row, column), on into the following rows, up
// to the end of the screen. The cursor does not move.
APIRET16 VioWrtCharStrAtt(const char* text, USHORT length, USHORT row, USHORT column,
                          const BYTE* attribute, HVIO vio);

// Teletype write at the cursor: BEL rings, CR, LF, backspace and tab move, other characters
// are placed in the cell's attribute; the text wraps and the screen scrolls at the bottom.
APIRET16 VioWrtTTY(const char* text, USHORT length, HVIO vio);

APIRET16 VioSetCurPos(USHORT row, USHORT column, HVIO vio);
APIRET16 VioGetCurPos(USHORT* row, USHORT* column, HVIO vio);

// Reads up to *length bytes of cells (character, attribute, ...) from (row, column) on, up
// to the end of the screen; *length becomes the number of bytes read.
APIRET16 VioReadCellStr(char* buffer, USHORT* length, USHORT row, USHORT column, HVIO vio);

APIRET16 VioGetCurType(VIOCURSORINFO* cursor, HVIO vio);
APIRET16 VioSetCurType(const VIOCURSORINFO* cursor, HVIO vio);

}  // namespace os2
