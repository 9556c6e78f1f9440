// When a screen comparison fails: the expected and the found screen as PNGs beside
// the test's output, named after the test, so a person sees what differs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/view/screen_picture.h"

namespace support {

struct ScreenPictures {
    std::string expected;
    std::string actual;
};

// Writes <Suite>.<Test>.expected.png and .actual.png into screen-failures/ under the
// folder the test runs in, without cursors (only the cells are compared). The message
// says where they are, or why they could not be written.
inline std::string writeScreenPictures(const view::Screen& expected, const view::Screen& actual,
                                       ScreenPictures* written = nullptr) {
    std::string stem = "screen";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        stem = std::string(test->test_suite_name()) + "." + test->name();
    }
    for (char& c : stem) {
        c = c == '/' ? '_' : c;
    }
    const std::filesystem::path folder = std::filesystem::absolute("screen-failures");
    ScreenPictures pictures{(folder / (stem + ".expected.png")).string(),
                            (folder / (stem + ".actual.png")).string()};
    try {
        std::filesystem::create_directories(folder);
        const view::CodePageFont& font = view::defaultFont();
        view::writePng(view::drawScreen(expected, font, view::CursorDrawing::Left),
                       pictures.expected);
        view::writePng(view::drawScreen(actual, font, view::CursorDrawing::Left), pictures.actual);
    } catch (const std::exception& fault) {
        return std::string("\n  no pictures of the screens: ") + fault.what();
    }
    if (written)
        *written = pictures;
    return "\n  expected screen: " + pictures.expected + "\n  actual screen:   " + pictures.actual;
}

}  // namespace support
