#pragma once

#include "links/QuickLinkPicture.h"

#include <wx/image.h>
#include <wx/string.h>

// A quick-link picture, read so that no file can keep the window from
// appearing or take more than a little memory: only a regular file of
// reasonable size, only PNG, JPEG, GIF or BMP, and at most a photo's worth of
// pixels, checked before any pixel is decoded. Of an animation, only the first
// frame is decoded. Anything else gives an invalid image: no picture.
wxImage LoadPictureFile(const wxString& path);

// A decoded 8-bit RGB(A) picture of the toolkit's, as an image.
typedef struct _GdkPixbuf GdkPixbuf;
wxImage ImageOfPixbuf(GdkPixbuf* pixbuf);

// The pixel budget, for tests and for the README; the size limit is MaxPictureBytes.
inline constexpr long long MaxPicturePixels = 4096LL * 4096;
