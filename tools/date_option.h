// The --date option of the runners: a day DOS can report, written YYYY-MM-DD.
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/services.h"

namespace tools {

inline bool leapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline unsigned daysInMonth(unsigned year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

// Throws std::invalid_argument with a line for the user.
inline platform::DosDate parseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        throw std::invalid_argument("--date wants YYYY-MM-DD: " + text);
    }
    auto part = [&](size_t at, size_t length) {
        std::string digits = text.substr(at, length);
        for (char c : digits) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("--date wants YYYY-MM-DD: " + text);
        }
        return static_cast<unsigned>(std::stoul(digits));
    };
    unsigned year = part(0, 4), month = part(5, 2), day = part(8, 2);
    if (year < 1980 || year > 2099) {
        throw std::invalid_argument("--date: DOS knows the years 1980 to 2099 only: " + text);
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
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
