// The --date option of the runners: a day DOS can report, written YYYY-MM-DD. The
// calendar is the standard library's (C++20), so the tools that include this build
// as C++20.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/services.h"

namespace tools {

inline std::chrono::year_month_day calendarDay(unsigned year, unsigned month, unsigned day) {
    return std::chrono::year_month_day{std::chrono::year{static_cast<int>(year)},
                                       std::chrono::month{month}, std::chrono::day{day}};
}

inline std::chrono::year_month_day calendarDay(platform::DosDate date) {
    return calendarDay(date.year, date.month, date.day);
}

// Days from `from` to `to`, negative when `to` comes first.
inline long daysBetween(platform::DosDate from, platform::DosDate to) {
    return (std::chrono::sys_days{calendarDay(to)} - std::chrono::sys_days{calendarDay(from)})
        .count();
}

// Throws std::invalid_argument with a line for the user.
inline platform::DosDate parseDate(const std::string& text) {
    bool shape = text.size() == 10 && text[4] == '-' && text[7] == '-';
    for (size_t at : {0, 1, 2, 3, 5, 6, 8, 9})
        shape = shape && at < text.size() && text[at] >= '0' && text[at] <= '9';
    if (!shape)
        throw std::invalid_argument("--date wants YYYY-MM-DD: " + text);
    const unsigned year = static_cast<unsigned>(std::stoul(text.substr(0, 4)));
    const unsigned month = static_cast<unsigned>(std::stoul(text.substr(5, 2)));
    const unsigned day = static_cast<unsigned>(std::stoul(text.substr(8, 2)));
    if (year < 1980 || year > 2099) {
        throw std::invalid_argument("--date: DOS knows the years 1980 to 2099 only: " + text);
    }
    if (!calendarDay(year, month, day).ok()) {
        throw std::invalid_argument("--date: no such day: " + text);
    }
    return platform::DosDate{static_cast<uint16_t>(year), static_cast<uint8_t>(month),
                             static_cast<uint8_t>(day)};
}

inline platform::DosDate today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return platform::DosDate{static_cast<uint16_t>(local.tm_year + 1900),
                             static_cast<uint8_t>(local.tm_mon + 1),
                             static_cast<uint8_t>(local.tm_mday)};
}

}  // namespace tools
