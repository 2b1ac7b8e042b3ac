#pragma once
// The blur under a shadow: three box blurs, which approximate a Gaussian, on a plane of coverage.

#include <vector>

namespace kit {

// Blurs the A8 plane `data` (`stride` bytes a row) in place: three box blurs, each average rounded
// down, as wide as approximates a Gaussian of standard deviation `sigma` pixels. What lies past the
// plane's edges counts as nothing. `scratch` is working memory kept between calls.
void blurAlpha(unsigned char* data,
               int width,
               int height,
               int stride,
               double sigma,
               std::vector<unsigned char>& scratch);

}  // namespace kit
