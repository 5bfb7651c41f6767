#pragma once
// Where a raster's pixels show. A quad over the clear margins of a picture (the sky above a line
// of hills, the air around a flag) costs a software GPU a texel fetch and a blend per pixel for
// nothing; drawing only horizontal bands that hold visible pixels gives the same picture for
// less. Computed once when a raster is made.
#include <vector>

#include "platform/render/Image.h"

namespace eng {

/// Rows [y0, y1) of the image, columns [x0, x1): the smallest such rectangle per band of rows
/// that holds every pixel linear filtering would blend into the band, so that outside the bands
/// a filtered read sees only clear pixels (alpha 0).
struct AlphaBand {
    PixelRect rect;
    /// Every pixel a filtered read inside the rectangle reaches is opaque (alpha 255): drawn
    /// without blending it gives the same picture.
    bool solid = false;
};

/// The bands of `image`, `bandRows` rows each (the last may be shorter), top to bottom; bands
/// with nothing visible are left out and neighbours of about the same width are merged. One band,
/// the visible bounds, for an image at most `bandRows` * 2 high; none for a fully clear image.
std::vector<AlphaBand> VisibleBands(const Image& image, int bandRows = 16);

/// `bands` cut, `sliceRows` rows at a time, into opaque cores (solid) and the soft parts left and
/// right of them, where a slice's core would hold at least `minArea` pixels over `sliceRows` rows
/// (other slices stay soft). The pieces cover exactly what the bands did, none twice. Blending
/// costs a software GPU a read per pixel; only big cores pay for their extra draw call.
std::vector<AlphaBand> SplitSolidCores(const Image& image, const std::vector<AlphaBand>& bands,
                                       int minArea = 4096, int sliceRows = 16);

}  // namespace eng
