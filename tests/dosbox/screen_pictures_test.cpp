// A failing screen comparison leaves pictures of both screens and names them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "tests/dosbox/screen_checks.h"

namespace dosbox {
namespace {

Capture blueCapture() {
    Capture capture;
    capture.header.columns = 80;
    capture.header.videoMode = 3;
    // Each word holds the attribute in its high byte and the character in its low byte, 2000 cells
    // in all.
    capture.cells.assign(25 * 80, static_cast<uint16_t>(whiteOnBlue << 8 | ' '));
    return capture;
}

TEST(ScreenPictures, AFailedComparisonWritesAndNamesBothPictures) {
    // The stem repeats the suite and test names, so renaming the test means changing it here too.
    const std::string stem =
        "screen-failures/ScreenPictures.AFailedComparisonWritesAndNamesBothPictures";
    // Pictures left by an earlier run would let the checks below pass without this run writing
    // any.
    std::filesystem::remove(stem + ".expected.png");
    std::filesystem::remove(stem + ".actual.png");
    Capture capture = blueCapture();
    ExpectedScreen expected(80, whiteOnBlue);
    // One cell differs, which yields one cell message and one count.
    expected.put(3, 5, "X", whiteOnRed);
    testing::TestPartResultArray failures;
    {
        // While this object lives, failures are collected in the array and do not fail this test.
        // The inner block ends it, so the expectations below count again.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        expectRows(capture, expected);
    }
    std::string messages;
    for (int i = 0; i < failures.size(); ++i) {
        messages += failures.GetTestPartResult(i).message();
    }
    EXPECT_EQ(failures.size(), 2) << "the cell, and the count with the pictures";
    for (const char* which : {".expected.png", ".actual.png"}) {
        EXPECT_NE(messages.find(std::filesystem::absolute(stem + which).string()),
                  std::string::npos)
            << messages;
    }
    for (const char* which : {".expected.png", ".actual.png"}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (stem + which).c_str())) << which;
        // 80 columns of 9 pixels and 25 rows of 16 pixels.
        EXPECT_EQ(image.width, 720u);
        EXPECT_EQ(image.height, 400u);
        // Only the header is read, so libpng's reading state has to be released here.
        png_image_free(&image);
    }
}

TEST(ScreenPictures, AnEqualScreenWritesNothing) {
    // If this stem no longer matched the test's name, the check below would look for a file nobody
    // writes and pass regardless.
    const std::string stem = "screen-failures/ScreenPictures.AnEqualScreenWritesNothing";
    expectRows(blueCapture(), ExpectedScreen(80, whiteOnBlue));
    EXPECT_FALSE(std::filesystem::exists(stem + ".expected.png"));
}

}  // namespace
}  // namespace dosbox
