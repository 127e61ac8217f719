#include "browser/PictureFile.h"

#include "common/SafeFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

enum class Format { Png, Jpeg, Gif, Bmp, Other };

Format Sniff(const std::string& bytes)
{
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return Format::Gif;
    if (bytes.starts_with("BM"))
        return Format::Bmp;
    return Format::Other;
}

bool WithinBudget(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= MaxPicturePixels;
}

struct GifReader
{
    const std::string& bytes;
    std::size_t at = 0;

    static int Read(GifFileType* gif, GifByteType* out, int wanted)
    {
        auto* self = static_cast<GifReader*>(gif->UserData);
        const std::size_t n = std::min<std::size_t>(std::max(wanted, 0), self->bytes.size() - self->at);
        std::memcpy(out, self->bytes.data() + self->at, n);
        self->at += n;
        return int(n);
    }
};

// The first frame on the animation's canvas; the frames after it are never read.
wxImage FirstGifFrame(const std::string& bytes)
{
    GifReader reader{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(
        DGifOpen(&reader, &GifReader::Read, &error), [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (!gif || !WithinBudget(gif->SWidth, gif->SHeight))
        return wxImage();

    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return wxImage();
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return wxImage();
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
                transparent = block[4];
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return wxImage();
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return wxImage();
        break;
    }

    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !WithinBudget(frame.Width, frame.Height))
        return wxImage();

    wxImage image(gif->SWidth, gif->SHeight, true);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, std::size_t(gif->SWidth) * gif->SHeight);
    std::vector<GifPixelType> line(frame.Width);
    // Interlaced frames come in four passes of rows.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int row = frame.Interlace ? starts[pass] : 0; row < frame.Height; row += frame.Interlace ? steps[pass] : 1) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                return wxImage();
            const int y = frame.Top + row;
            for (int column = 0; column < frame.Width; ++column) {
                const int x = frame.Left + column, index = line[column];
                if (x >= gif->SWidth || y >= gif->SHeight || index == transparent || index >= colours->ColorCount)
                    continue;
                const GifColorType& colour = colours->Colors[index];
                image.SetRGB(x, y, colour.Red, colour.Green, colour.Blue);
                image.SetAlpha(x, y, 255);
            }
        }
    }
    return image;
}

using Loader = std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)>;

Loader NewLoader(const char* type)
{
    return Loader(gdk_pixbuf_loader_new_with_type(type, nullptr), g_object_unref);
}

void StopAtSize(GdkPixbufLoader* loader, int width, int height, gpointer size)
{
    *static_cast<std::optional<std::pair<int, int>>*>(size) = std::pair(width, height);
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The picture's size from its header. The toolkit's decoders allocate the
// whole image as soon as they know its size, so this loader is told a size
// of nothing at that moment: it stops there, having allocated nothing.
std::optional<std::pair<int, int>> PictureSize(const std::string& bytes, const char* type)
{
    const Loader loader = NewLoader(type);
    if (!loader)
        return std::nullopt;
    std::optional<std::pair<int, int>> size;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(&StopAtSize), &size);
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; !size && at < bytes.size(); at += kPiece)
        if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()) + at,
                                     std::min(kPiece, bytes.size() - at), nullptr))
            break;
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    return size;
}

// PNG, JPEG and BMP through the toolkit's own decoders, only once the header
// says the picture is within the budget.
wxImage StillPicture(const std::string& bytes, const char* type)
{
    const auto size = PictureSize(bytes, type);
    if (!size || !WithinBudget(size->first, size->second))
        return wxImage();
    const Loader loader = NewLoader(type);
    if (!loader)
        return wxImage();
    bool ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                      nullptr);
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!ok)
        return wxImage();
    return ImageOfPixbuf(pixbuf);
}

} // namespace

wxImage ImageOfPixbuf(GdkPixbuf* pixbuf)
{
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return wxImage();
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    wxImage image(width, height, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        const guchar* p = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x, p += channels) {
            image.SetRGB(x, y, p[0], p[1], p[2]);
            if (alpha)
                image.SetAlpha(x, y, p[3]);
        }
    }
    return image;
}

wxImage LoadPictureFile(const wxString& path)
{
    if (path.empty())
        return wxImage();
    const FileBytes file = ReadRegularFile(path.utf8_string(), MaxPictureBytes);
    if (file.outcome != FileBytes::Outcome::Read)
        return wxImage();
    switch (Sniff(file.bytes)) {
    case Format::Png: return StillPicture(file.bytes, "png");
    case Format::Jpeg: return StillPicture(file.bytes, "jpeg");
    case Format::Bmp: return StillPicture(file.bytes, "bmp");
    case Format::Gif: return FirstGifFrame(file.bytes);
    case Format::Other: break;
    }
    return wxImage();
}
