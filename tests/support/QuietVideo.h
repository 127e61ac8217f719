#pragma once

#include <string>

// Thirty seconds of a black 16×16 picture, without sound (WebM, VP8): a page
// that plays it keeps the child's time counting without any input.
std::string QuietVideo();
