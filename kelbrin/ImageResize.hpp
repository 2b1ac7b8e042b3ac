#pragma once
// Scaling an image to a size in points (the new-post screen shrinks photos before upload): the
// in-house resize with a content mode. Fill stretches, fit letterboxes on transparent pixels,
// aspect-fill crops the middle.

#include <memory>

#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace kelbrin {

// The image at `size` points (at the image's own scale); none for an empty image or size.
std::shared_ptr<kit::Image> resize(const kit::Image& image,
                                   kit::Size size,
                                   kit::ContentMode contentMode);

}  // namespace kelbrin
