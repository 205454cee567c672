#pragma once
// The region codes of the main screen (MouseCode): what menu_hit_code returns for the pointer's
// position and what the dispatch rows compare alongside the key. The values are fixed; the
// regions are those of the main screen's map.

// The number of a screen region under the pointer; 0 means no region.
using MouseCode = int;

inline constexpr MouseCode kMouseNone = 0;
// Entry lines 1-9 of the page: the code is the entry's number.
inline constexpr MouseCode kMouseFirstEntry = 1;
inline constexpr MouseCode kMouseLastEntry = 9;
// Function-key boxes: box i (0-9) is kMouseFirstFunctionKey + i.
inline constexpr MouseCode kMouseFirstFunctionKey = 11;
inline constexpr MouseCode kMouseLastFunctionKey = 20;
// Five-key mode: the wide box with the version text.
inline constexpr MouseCode kMouseVersionBox = 25;
inline constexpr MouseCode kMouseUpperPanelTitle = 26;
inline constexpr MouseCode kMouseMenuTitleLeft = 30;
inline constexpr MouseCode kMouseMenuTitleRight = 31;
inline constexpr MouseCode kMouseDriveBoxLeft = 51;
inline constexpr MouseCode kMouseDriveBoxRight = 52;
inline constexpr MouseCode kMouseInformationBox = 53;
inline constexpr MouseCode kMouseLowerPanelTitle = 54;
inline constexpr MouseCode kMouseDateBox = 55;
inline constexpr MouseCode kMouseYearBox = 56;
// The analogue clock's quarters and the digital clock.
inline constexpr MouseCode kMouseClockUpperLeft = 57;
inline constexpr MouseCode kMouseDigitalClock = 58;
inline constexpr MouseCode kMouseClockUpperRight = 59;
inline constexpr MouseCode kMouseClockLowerLeft = 60;
inline constexpr MouseCode kMouseClockLowerRight = 61;
// The upper right panel's quarters (the calendar's year and month steps).
inline constexpr MouseCode kMouseCalendarPreviousYear = 70;
inline constexpr MouseCode kMouseCalendarNextYear = 71;
inline constexpr MouseCode kMouseCalendarPreviousMonth = 72;
inline constexpr MouseCode kMouseCalendarNextMonth = 73;
// The bottom lines of the upper and lower right panels.
inline constexpr MouseCode kMouseUpperPanelBottom = 90;
inline constexpr MouseCode kMouseLowerPanelBottom = 91;
// The key-help panel: left halves of lines 1-6 (200-205), right halves (210-215), and the
// bracketed letters "[R]" of line 1, "[F]" of line 2 and "[H]" of line 5.
inline constexpr MouseCode kMouseHelpLeftFirst = 200;
inline constexpr MouseCode kMouseHelpEnvironment = 200;
inline constexpr MouseCode kMouseHelpRegistration = 201;
inline constexpr MouseCode kMouseHelpDriveInformation = 202;
inline constexpr MouseCode kMouseHelpDriveLine = 203;
inline constexpr MouseCode kMouseHelpPage = 204;
inline constexpr MouseCode kMouseHelpExecute = 205;
inline constexpr MouseCode kMouseHelpRightFirst = 210;
inline constexpr MouseCode kMouseHelpScheduleEditor = 210;
inline constexpr MouseCode kMouseHelpFullDayList = 211;
inline constexpr MouseCode kMouseHelpTextSearch = 212;
inline constexpr MouseCode kMouseHelpDataSearch = 213;
inline constexpr MouseCode kMouseHelpSchedulerHelp = 214;
inline constexpr MouseCode kMouseHelpFourMonths = 215;
inline constexpr MouseCode kMouseHelpSecondEnvironmentPage = 220;
inline constexpr MouseCode kMouseHelpCopyDelete = 221;
inline constexpr MouseCode kMouseHelpMenuHelp = 222;
