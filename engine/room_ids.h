// Room ids the room loop gives a meaning of their own, beside the rooms of
// the room table. The numbers are the ones the data and the saved games hold.
#pragma once

#include "platform/types.h"

constexpr u16 kRoomQuit = 255;       // ends the room loop
constexpr u16 kRoomMainMenu = 6000;  // the main menu; also where a failed load leads
constexpr u16 kRoomNewGame = 9000;   // chapter A's start with the opening interlude

// Chapter starts: the room loop prepares the chapter's data, runs its start
// and enters its first room.
constexpr u16 kRoomChapterAStart = 1000;
constexpr u16 kRoomChapterCStart = 3000;
constexpr u16 kRoomChapterGStart = 7000;
constexpr u16 kRoomChapterBStart = 2000;
constexpr u16 kRoomChapterDStart = 4000;
constexpr u16 kRoomChapterEStart = 5000;

// The closing rooms of chapter E that the room loop runs itself.
constexpr u16 kRoomClosingVideo = 5822;  // the closing video, then the main menu
constexpr u16 kRoomEnding = 5840;        // the ending after chapter E; the last chapter counts as reached
constexpr u16 kRoomEndingReplay = 5841;  // the ending replayed from the main menu: chapter E's data first
