#include "device/terminal_display/deflate.h"

#include <zlib.h>

namespace device {
namespace {

// One stream, reset for each image: a new one would allocate its window every frame.
z_stream stream{};
bool streamReady = false;

}  // namespace

void Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
  if (!streamReady) {
    streamReady = deflateInit(&stream, 1) == Z_OK;
  } else {
    deflateReset(&stream);
  }
  if (!streamReady) {
    out.clear();
    return;
  }
  out.resize(deflateBound(&stream, static_cast<uLong>(count)));
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = static_cast<uInt>(count);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(out.size() - stream.avail_out);
}

}  // namespace device
