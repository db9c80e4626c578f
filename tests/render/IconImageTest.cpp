// Item icons as the dialogs draw them: read from "Data Files\", kept as a
// top-down 32-bit bitmap in blue, green, red, alpha order.
#include "render/IconImage.h"

#include "platform/ui/Gdi.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An uncompressed true-colour Targa of 2 x 1 pixels, top row first.
std::string Targa(int bits, const std::vector<std::uint8_t>& pixels) {
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = 2; // width
    file[14] = 1; // height
    file[16] = static_cast<char>(bits);
    file[17] = static_cast<char>(0x20 | (bits == 32 ? 8 : 0)); // top-left origin, alpha bits
    file.append(pixels.begin(), pixels.end());
    return file;
}

class IconImageTest : public ::testing::Test {
protected:
    IconImageTest() {
        std::filesystem::create_directories("Data Files/Icons/m");
        // Blue-green-red on disk: a red and a green pixel.
        datafile_test::WriteFileBytes("Data Files/Icons/m/rgb.tga", Targa(24, {0, 0, 255, 0, 255, 0}));
        datafile_test::WriteFileBytes("Data Files/Icons/m/rgba.tga",
                                      Targa(32, {0, 0, 255, 128, 0, 255, 0, 7}));
        datafile_test::WriteFileBytes("Data Files/Icons/m/bad.tga", "no image");
    }
    // Reports of one load, quietly.
    std::vector<std::string> Load(const char* path, IconImage** out = nullptr) {
        CapturedWarnings reports;
        {
            WarningCapture capture(&reports);
            auto* icon = new IconImage(path);
            if (out)
                *out = icon;
            else
                delete icon;
        }
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < reports.Count(); ++i)
            texts.emplace_back(reports.At(i));
        return texts;
    }

    datafile_test::GameFolder game_;
};

TEST_F(IconImageTest, APathWithOrWithoutTheDataFolderLoadsTheSameFile) {
    for (const char* path :
         {"Data Files\\Icons\\m\\rgb.tga", "icons\\M\\RGB.TGA", "DATA FILES\\Icons\\m\\rgb.tga"}) {
        IconImage icon(path);
        ASSERT_TRUE(icon.IsLoaded()) << path;
        EXPECT_EQ(icon.GetWidth(), 2);
        EXPECT_EQ(icon.GetHeight(), 1);
        const win::BITMAPINFOHEADER& header = icon.GetBitmapInfo().bmiHeader;
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biHeight, -1) << "rows from the top";
        EXPECT_EQ(header.biBitCount, 32);
        // A 24-bit image has no alpha: its pixels end with 0.
        EXPECT_EQ(icon.GetPixels(), (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0})) << path;
    }
}

TEST_F(IconImageTest, A32BitImageKeepsItsAlpha) {
    IconImage icon("Data Files\\Icons\\m\\rgba.tga");
    EXPECT_EQ(icon.GetPixels(), (std::vector<std::uint8_t>{0, 0, 255, 128, 0, 255, 0, 7}));
}

TEST_F(IconImageTest, AMissingOrUnreadableIconIsReportedWithItsPathAndDrawsNothing) {
    IconImage* missing = nullptr;
    EXPECT_EQ(Load("Data Files\\Icons\\m\\none.dds", &missing),
              std::vector<std::string>{"Icon file \"Icons\\m\\none.dds\" not found."});
    EXPECT_FALSE(missing->IsLoaded());
    win::DRAWITEMSTRUCT item;
    missing->Draw(&item); // nothing to draw, and nothing breaks
    delete missing;
    EXPECT_EQ(
        Load("Data Files\\Icons\\m\\bad.tga"),
        std::vector<std::string>{"Could not convert icon file \"Data Files\\Icons\\m\\bad.tga\" to RGBA32."});
    EXPECT_TRUE(Load("").empty());
    EXPECT_TRUE(Load("Data Files\\Icons\\").empty()) << "a folder without a file name is no icon";
}

} // namespace
