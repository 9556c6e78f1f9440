// The steps of the program's sequence that can fail, each with its own number.
#pragma once

#include <stdint.h>

namespace reradiz {

// Where each step that can fail reports itself. The numbers rise in the order the
// steps run; the report shows them after " at pgm-ctr:".
namespace StepLocation {
constexpr uint16_t captureStartDir = 10;
constexpr uint16_t openControlFile = 20;
constexpr uint16_t readDelaySeconds = 30;
constexpr uint16_t checkAfterDelaySeconds = 40;
constexpr uint16_t readTriggerDate = 50;
constexpr uint16_t readRunAfter = 60;
constexpr uint16_t buildTodayText = 70;
constexpr uint16_t readAfterCommand = 80;
constexpr uint16_t readReminderFile = 90;
constexpr uint16_t closeControlFile = 100;
constexpr uint16_t joinTypeAndStartDir = 110;
constexpr uint16_t joinReminderFile = 120;
constexpr uint16_t runTypeCommand = 130;
constexpr uint16_t checkAfterTypeCommand = 140;
constexpr uint16_t checkDuringPause = 150;
constexpr uint16_t runAfterCommand = 160;
constexpr uint16_t checkAfterAfterCommand = 170;
}  // namespace StepLocation

}  // namespace reradiz
