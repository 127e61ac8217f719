// Quick-link pictures come from files a parent (or anyone) wrote by hand; no
// file may keep the window from appearing or take more than a little memory.
#include "support/UiTesting.h"
#include "browser/PictureFile.h"

#include <wx/mstream.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Saved(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxImage Filled(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    return image;
}

// A GIF of solid frames, one colour index each, over a two-colour palette
// (red, blue); junk is appended after the frames.
std::string Gif(int width, int height, const std::vector<int>& frames, const std::string& junk = "")
{
    std::string bytes;
    auto write = [](GifFileType* gif, const GifByteType* data, int n) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), std::size_t(n));
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    const GifColorType colours[] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    std::vector<GifPixelType> line(std::size_t(width), 0);
    for (int colour : frames) {
        std::fill(line.begin(), line.end(), GifPixelType(colour));
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        for (int y = 0; y < height; ++y)
            EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!junk.empty())
        bytes.insert(bytes.size() - 1, junk);  // before the trailer, where more frames would be
    return bytes;
}

std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A valid PNG header that claims huge dimensions, with almost no pixel data.
std::string PngClaiming(std::uint32_t width, std::uint32_t height)
{
    const std::string header = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x08\x02\0\0\0", 5);
    const std::string data = "IDAT" + std::string("\x78\x9c\x03\0\0\0\0\x01", 8);
    return "\x89PNG\r\n\x1a\n" + BigEndian(13) + header + BigEndian(Crc32(header)) + BigEndian(8) + data +
           BigEndian(Crc32(data));
}


// Complete pictures far over the budget that compress to little: what a
// decoder given them would fill in is gigabytes.

void AppendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void AppendPngChunk(std::string& out, const char* type, const std::string& data)
{
    AppendBigEndian(out, std::uint32_t(data.size()));
    const std::string body = type + data;
    out += body;
    AppendBigEndian(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

std::string PngBomb(std::uint32_t width, std::uint32_t height)
{
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
    z_stream zip{};
    deflateInit(&zip, 9);
    const std::string row(width + 1, '\0');  // filter byte, then black
    std::string compressed;
    std::vector<Bytef> chunk(1 << 16);
    for (std::uint32_t y = 0; y <= height; ++y) {
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        zip.avail_in = y < height ? uInt(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        do {
            zip.next_out = chunk.data();
            zip.avail_out = uInt(chunk.size());
            deflate(&zip, flush);
            compressed.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - zip.avail_out);
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendPngChunk(png, "IHDR", header);
    AppendPngChunk(png, "IDAT", compressed);
    AppendPngChunk(png, "IEND", "");
    return png;
}

std::string JpegBomb(JDIMENSION width, JDIMENSION height)
{
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 1;
    jpeg.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 10, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(width, 0);
    JSAMPROW rows[] = {row.data()};
    while (jpeg.next_scanline < height)
        jpeg_write_scanlines(&jpeg, rows, 1);
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int n = 0; n < bytes; ++n)
        out += char((value >> (8 * n)) & 0xFF);
}

// An 8-bit BMP whose rows are run-length encoded.
std::string BmpBomb(std::uint32_t width, std::uint32_t height)
{
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; x += 255)
            rows += {char(std::min<std::uint32_t>(255, width - x)), '\0'};
        rows += {'\0', '\0'};  // end of line
    }
    rows += {'\0', '\1'};  // end of picture
    const std::uint32_t palette = 2 * 4, offset = 14 + 40 + palette;
    std::string bmp = "BM";
    AppendLittleEndian(bmp, offset + std::uint32_t(rows.size()), 4);
    AppendLittleEndian(bmp, 0, 4);
    AppendLittleEndian(bmp, offset, 4);
    AppendLittleEndian(bmp, 40, 4);
    AppendLittleEndian(bmp, width, 4);
    AppendLittleEndian(bmp, height, 4);
    AppendLittleEndian(bmp, 1, 2);   // planes
    AppendLittleEndian(bmp, 8, 2);   // bits per pixel
    AppendLittleEndian(bmp, 1, 4);   // BI_RLE8
    AppendLittleEndian(bmp, std::uint32_t(rows.size()), 4);
    AppendLittleEndian(bmp, 2835, 4);
    AppendLittleEndian(bmp, 2835, 4);
    AppendLittleEndian(bmp, 2, 4);   // colours used
    AppendLittleEndian(bmp, 0, 4);
    bmp += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
    return bmp + rows;
}

class PictureFileTest : public UiTest
{
};

TEST_F(PictureFileTest, OnlySoundPicturesWithinTheLimitsAreShown)
{
    const fs::path file = Home() / "picture";
    const std::string red = Gif(40, 30, {0});
    const struct { const char* name; std::function<void()> make; wxSize size; } cases[] = {
        {"PNG", [&] { WriteWholeFile(file, Saved(Filled(60, 40, 0, 200, 0), wxBITMAP_TYPE_PNG)); }, {60, 40}},
        {"JPEG", [&] { WriteWholeFile(file, Saved(Filled(32, 24, 0, 200, 0), wxBITMAP_TYPE_JPEG)); }, {32, 24}},
        {"BMP", [&] { WriteWholeFile(file, Saved(Filled(20, 10, 0, 200, 0), wxBITMAP_TYPE_BMP)); }, {20, 10}},
        {"GIF", [&] { WriteWholeFile(file, red); }, {40, 30}},
        {"animation: the first frame", [&] { WriteWholeFile(file, Gif(40, 30, {0, 1, 1})); }, {40, 30}},
        {"animation with garbage after the first frame",
         [&] { WriteWholeFile(file, Gif(40, 30, {0}, std::string(5000, '\x2c'))); }, {40, 30}},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, {}},
        {"device", [&] { fs::create_symlink("/dev/zero", file); }, {}},
        {"folder", [&] { fs::create_directory(file); }, {}},
        {"missing", [] {}, {}},
        {"huge dimensions (PNG)", [&] { WriteWholeFile(file, PngClaiming(20000, 20000)); }, {}},
        {"huge canvas (GIF)", [&] { WriteWholeFile(file, Gif(5000, 5000, {0})); }, {}},
        {"corrupt PNG", [&] { WriteWholeFile(file, "\x89PNG\r\n\x1a\n" + std::string(300, 'x')); }, {}},
        {"truncated GIF", [&] { WriteWholeFile(file, red.substr(0, red.size() / 2)); }, {}},
        {"not a picture", [&] { WriteWholeFile(file, "<svg xmlns='http://www.w3.org/2000/svg'/>"); }, {}},
        {"larger than any picture", [&] { WriteWholeFile(file, "BM" + std::string(MaxPictureBytes, '\0')); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(file, ignored);
        c.make();
        const auto started = std::chrono::steady_clock::now();
        const wxImage image = LoadPictureFile(file.string());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "never waits on the file";
        EXPECT_EQ(image.IsOk() ? image.GetSize() : wxSize(), c.size);
    }
}

// The decoders allocate the whole picture as soon as they read its size: a
// complete bomb of any format must cost next to nothing.
TEST_F(PictureFileTest, ACompletePictureBombCostsNoMemory)
{
    const fs::path file = Home() / "bomb";
    const struct { const char* name; std::function<std::string()> make; } bombs[] = {
        {"PNG", [] { return PngBomb(20000, 20000); }},
        {"JPEG", [] { return JpegBomb(16000, 16000); }},
        {"BMP", [] { return BmpBomb(20000, 20000); }},
        {"GIF", [] { return Gif(8000, 8000, {0}); }},
    };
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        const std::string bytes = bomb.make();
        ASSERT_LT(bytes.size(), MaxPictureBytes);
        WriteWholeFile(file, bytes);
        const std::string command = std::string(PICTURE_PROBE_EXECUTABLE) + " '" + file.string() + "'";
        FILE* probe = ::popen(command.c_str(), "r");
        ASSERT_NE(probe, nullptr);
        long grewKb = -1;
        int shown = -1;
        EXPECT_EQ(std::fscanf(probe, "%ld %d", &grewKb, &shown), 2);
        ::pclose(probe);
        EXPECT_EQ(shown, 0);
        EXPECT_GE(grewKb, 0);
        EXPECT_LT(grewKb, 64 * 1024) << "peak memory grew by " << grewKb / 1024 << " MB";
    }
}

TEST_F(PictureFileTest, AnAnimationShowsItsFirstFrame)
{
    const fs::path file = Home() / "blink.gif";
    WriteWholeFile(file, Gif(8, 8, {1, 0, 0}));
    const wxImage image = LoadPictureFile(file.string());
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetBlue(4, 4), 255);
    EXPECT_EQ(image.GetRed(4, 4), 0);
}

} // namespace
