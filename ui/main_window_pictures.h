/*
 * Names the pictures the main window draws by resource id and pairs each id with its size in a
 * constant table. The ids serve as lookup keys, and the table and the sprite offsets tell how much
 * of a picture to take and from where.
 */
#pragma once
// The pictures of the main window by resource id, with their sizes in
// window pixels (each also exists at twice the size for 2x screens).
#include <array>

namespace caldera::pictures {

// The numbers follow no pattern, so a hover id can't be computed from the normal one: the
// screenshot button goes from 276 up to 277, the settings button from 274 down to 273.
enum Id : int {
  kFrameLeft = 233,
  kFrameMiddle = 234,
  kFrameRight = 235,
  kFace = 236,
  kProgramIcon = 275,
  kTitleBanner = 248,
  kCheckBoxOn = 237,
  kCheckBoxOff = 246,
  kScreenshot = 276,
  kScreenshotHover = 277,
  kSoundOn = 292,
  kSoundOnHover = 291,
  kSoundOff = 294,
  kSoundOffHover = 293,
  kSettings = 274,
  kSettingsHover = 273,
  kMinimise = 250,
  kMinimiseHover = 262,
  kClose = 249,
  kCloseHover = 260,
  kGraphBackground = 247,
  kBarBackground = 239,
  kBarNormal = 240,
  kBarWarm = 244,
  kBarHot = 245,
  kLinkUpdate = 303,
  kLinkFeedback = 202,
  kLinkSuiteSite = 204,
  kLinkMakerSite = 203,
  kRescanSprite = 300,
  kStatisticsButton = 298,
  kStatisticsBackground = 297,
};

struct Picture {
  Id id;
  int width, height;
};

// The count is part of the type: a 33rd entry without raising it does not compile, while a removed
// one leaves a trailing entry with id 0 and size 0 x 0.
inline constexpr std::array<Picture, 32> kMainWindowPictures{{
    {kFrameLeft, 7, 373},
    {kFrameMiddle, 18, 373},
    {kFrameRight, 7, 373},
    {kFace, 559, 348},
    {kProgramIcon, 16, 16},
    {kTitleBanner, 325, 39},
    {kCheckBoxOn, 13, 13},
    {kCheckBoxOff, 13, 13},
    {kScreenshot, 16, 15},
    {kScreenshotHover, 16, 15},
    {kSoundOn, 16, 15},
    {kSoundOnHover, 16, 15},
    {kSoundOff, 16, 15},
    {kSoundOffHover, 16, 15},
    {kSettings, 16, 15},
    {kSettingsHover, 16, 15},
    {kMinimise, 16, 15},
    {kMinimiseHover, 16, 15},
    {kClose, 16, 15},
    {kCloseHover, 16, 15},
    {kGraphBackground, 447, 211},
    {kBarBackground, 84, 20},
    {kBarNormal, 84, 20},
    {kBarWarm, 84, 20},
    {kBarHot, 84, 20},
    {kLinkUpdate, 20, 20},
    {kLinkFeedback, 20, 20},
    {kLinkSuiteSite, 20, 20},
    {kLinkMakerSite, 20, 20},
    {kRescanSprite, 48, 16},
    {kStatisticsButton, 90, 22},
    {kStatisticsBackground, 2, 2},
}};

// The rescan sprite holds two 16 x 16 states side by side.
inline constexpr int kRescanHoverSourceX = 0;
// The normal state covers columns 16 to 31, right of the hover state.
inline constexpr int kRescanNormalSourceX = 16;

}  // namespace caldera::pictures
