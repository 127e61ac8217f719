// The core's test binary: wxBase only, no display, no event loop.
#include <gtest/gtest.h>

#include <wx/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk()) {
        fprintf(stderr, "cannot start wxBase\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
