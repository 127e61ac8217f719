// Quick-link pictures come from files a parent (or anyone) wrote by hand; no
// file may keep the window from appearing or take more than a little memory.
#include "support/UiTesting.h"
#include "browser/PictureFile.h"

#include <wx/mstream.h>

#include <gif_lib.h>

#include <chrono>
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
