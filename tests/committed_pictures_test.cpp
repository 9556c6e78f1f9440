// The README's pictures in docs/ are what `--target pictures` renders today: a change
// to the program's screens or to the drawing shows up here until they are rendered
// again.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture as bare pixels, three bytes each and rows back to back. It stays 0 by 0 and empty when
// the file cannot be opened.
struct Pixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
};

Pixels decode(const std::string& path) {
    Pixels pixels;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return pixels;
    }
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE works from the format as well as the width and height, so the format has to
    // be set first.
    pixels.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) << path;
    pixels.width = image.width;
    pixels.height = image.height;
    return pixels;
}

TEST(CommittedPictures, AreWhatThePicturesTargetRenders) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("reradiz-pictures-" + std::to_string(getpid()));
    const std::string command = std::string("'") + RERADIZ_SOURCE_DIR +
                                "/tools/render-pictures' '" + RERADIZ_SIM_TOOL + "' '" +
                                folder.string() + "'";
    // Nothing below makes sense without the rendered pictures, so a failed command ends the test
    // here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"reminder-run.png", "closing-screen.png"}) {
        const Pixels rendered = decode((folder / name).string());
        const Pixels committed = decode(std::string(RERADIZ_SOURCE_DIR) + "/docs/" + name);
        EXPECT_EQ(committed.width, 720u) << name;
        EXPECT_EQ(committed.height, 400u) << name;
        EXPECT_EQ(rendered.width, committed.width) << name;
        EXPECT_EQ(rendered.height, committed.height) << name;
        // Pixels are compared rather than file bytes, so a different compression of the same
        // picture passes. EXPECT_TRUE keeps the pixel values, 720 x 400 x 3 = 864000 bytes a
        // picture, out of the failure message.
        EXPECT_TRUE(rendered.rgb == committed.rgb)
            << name << " differs from what the pictures target renders; run "
            << "cmake --build --preset default --target pictures";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
