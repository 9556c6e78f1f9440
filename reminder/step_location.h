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

// Each location as a person reads it in a report: reradiz-check names the step
// with these words, and README.TXT's table of places is held to them. Nothing of
// the program refers to the table, so RERADIZ.EXE carries none of it.
struct StepDescription {
    uint16_t location;
    const char* text;
};

constexpr StepDescription stepDescriptions[] = {
    {StepLocation::captureStartDir, "finding the start directory"},
    {StepLocation::openControlFile, "opening RERADIZ.CTL"},
    {StepLocation::readDelaySeconds, "reading line 1"},
    {StepLocation::checkAfterDelaySeconds, "checking the number of line 1"},
    {StepLocation::readTriggerDate, "reading line 2"},
    {StepLocation::readRunAfter, "reading line 3"},
    {StepLocation::buildTodayText, "building today's date"},
    {StepLocation::readAfterCommand, "reading line 4"},
    {StepLocation::readReminderFile, "reading line 5"},
    {StepLocation::closeControlFile, "closing RERADIZ.CTL"},
    {StepLocation::joinTypeAndStartDir, "joining TYPE and the directory"},
    {StepLocation::joinReminderFile, "joining the reminder file's name"},
    {StepLocation::runTypeCommand, "running TYPE for the reminder"},
    {StepLocation::checkAfterTypeCommand, "the check after the reminder"},
    {StepLocation::checkDuringPause, "the countdown"},
    {StepLocation::runAfterCommand, "running the further command"},
    {StepLocation::checkAfterAfterCommand, "the check after the further command"},
};

}  // namespace reradiz
