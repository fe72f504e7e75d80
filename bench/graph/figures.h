#pragma once
// The drawing figures, a group to a file, each a list of figures measured in paired rounds
// against references that do the same work (bench_page.h checks that they do).

#include <vector>

#include "bench/support/paired_rounds.h"

namespace bench {

// Page clear and span fill against the C library's memset.
std::vector<Figure> SpanFigures(const RoundSettings& settings);
// Long lines and short strokes against the same tracer written plainly.
std::vector<Figure> LineFigures(const RoundSettings& settings);
// The seed fill on three areas against the same algorithm written plainly.
std::vector<Figure> FillFigures(const RoundSettings& settings);
// The exclusive-or pointer and a whole page restored, against plain loops and memcpy.
std::vector<Figure> BlockFigures(const RoundSettings& settings);

}  // namespace bench
