#pragma once
// The ways a terminal shows the page, as a table of rows, each a protocol's geometry and
// operations, chosen once when the terminal has answered (as the graphics library fills its
// pixel-routine table). A new protocol is a file that defines its row and a line in the table.
//
// Output pixels are the page's pixels after the whole-factor scale. A protocol shows them in
// cells of `cellWide` x `cellHigh` output pixels (a text protocol: half blocks are 1 x 2) or,
// where those are 0, in the terminal's own cells, which are so many pixels of the terminal
// (an image protocol).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/display/display.h"
#include "device/terminal_display/indexed_image.h"
#include "device/terminal_display/kitty_encoder.h"
#include "device/terminal_display/terminal_abilities.h"

namespace device {

// What a frame's operation sees.
struct ImageFrame {
  const IndexedImage& whole;  // the page in output pixels
  PageRect changed;           // what changed, in output pixels, grown to whole cells
  bool placed;                // the image is there from an earlier frame (kitty edits it)
  uint32_t cellWidth;         // output pixels of a cell
  uint32_t cellHeight;
  KittyMedium* medium;  // kitty: how the pixels travel
};

// A row names what differs from an image protocol in whole cells that frames are
// synchronised for and pointer reports in pixels map onto.
struct ImageProtocol {
  const char* name = "";     // in a sentence: "kitty graphics"
  const char* setting = "";  // the value of KARN_TERMINAL_IMAGES that asks for it
  // Whether the terminal's answers (and its character set) let it show this.
  bool (*offered)(const TerminalAbilities& abilities) = nullptr;
  uint32_t cellWide = 0;  // output pixels a cell; 0: the terminal's cell in pixels
  uint32_t cellHigh = 0;
  // The image may not reach the last row (it would scroll the screen).
  bool keepsOffLastRow = true;
  // Frames go in synchronised-update brackets (mode 2026). Not for kitty: its time-out for a
  // synchronised update cuts an image command that arrives slowly over a link.
  bool synchronised = true;
  // Pointer reports in the terminal's pixels (mode 1016) map onto output pixels.
  bool pixelPointer = true;
  // Frames cover whole cells (the changed rectangle grows to them); kitty edits any
  // rectangle of its image.
  bool wholeCells = true;
  // Narrows the area the image may take (in the terminal's pixels); nullptr for none.
  void (*limitArea)(const TerminalAbilities& abilities, uint32_t& width,
                    uint32_t& height) = nullptr;
  // Appends what sets the terminal up for the protocol; nullptr for nothing.
  void (*appendSetUp)(const TerminalAbilities& abilities, std::string& out) = nullptr;
  // Appends what removes what the protocol left in the terminal (a mode change, the way out);
  // nullptr where clearing the screen does.
  void (*appendRemove)(std::string& out) = nullptr;
  // Appends the frame that shows `frame.changed` (the whole image when it is not placed).
  void (*appendFrame)(const ImageFrame& frame, std::string& out) = nullptr;
};

// Every protocol, most wanted first.
std::span<const ImageProtocol* const> ImageProtocols();

// The protocol `forced` names (KARN_TERMINAL_IMAGES), else the first the terminal offers.
const ImageProtocol& ChooseImageProtocol(const TerminalAbilities& abilities,
                                         std::string_view forced);

// Whether a protocol shows images (not text cells).
inline bool ShowsImages(const ImageProtocol& protocol) {
  return protocol.cellWide == 0;
}

// Frames the rows share: the changed band of whole cells as one image at its top-left cell
// (`encode` writes the image there); the changed cells as text (half blocks for cells of two
// pixels, cell blocks for cells of one).
void AppendBandAtItsCell(const ImageFrame& frame, std::string& out,
                         void (*encode)(const IndexedImage& image, std::string& out));
void AppendBlockCells(const ImageFrame& frame, std::string& out);

// The rows, each defined in its own file.
extern const ImageProtocol kKittyProtocol;
extern const ImageProtocol kSixelProtocol;
extern const ImageProtocol kItermProtocol;
extern const ImageProtocol kHalfBlockProtocol;
extern const ImageProtocol kCellBlockProtocol;

}  // namespace device
