// The DOS and BIOS calls of the tests' runner, each returning 0 or DOS's
// error number where DOS gives one: those the program makes too come from
// its own header of DOS calls, the rest are the runner's.
#pragma once

#include <cstdint>
#include <string_view>

#include "system/dos/dos_calls.h"

namespace runner {

using sys::dos::breakCheck;
using sys::dos::closeFile;
using sys::dos::codeSegment;
using sys::dos::exitProcess;
using sys::dos::FarPointer;
using sys::dos::interruptVector;
using sys::dos::openFile;
using sys::dos::readFile;
using sys::dos::setBreakCheck;
using sys::dos::setInterruptVector;

// Files: the handle of a created file.
int createFile(const char* name, std::uint16_t& handle);
// All of `size` bytes, or DOS's error number; 27h (the disk is full) for fewer.
int writeWholly(std::uint16_t handle, const void* from, std::uint16_t size);
// The file position, from the start.
int seekFile(std::uint16_t handle, std::uint32_t position);
// Cuts the file at its position (a write of no bytes).
int truncateFile(std::uint16_t handle);
// A whole file written at once.
int writeWholeFile(const char* name, std::string_view bytes);

std::uint16_t currentPsp();
void setCurrentPsp(std::uint16_t segment);
// Gives DOS back all memory past the first `paragraphs` of the runner's block.
int shrinkMemory(std::uint16_t paragraphs);
// int 21h AH=48h: the largest block DOS can give, in paragraphs.
std::uint16_t largestFreeBlock();
int allocateMemory(std::uint16_t paragraphs, std::uint16_t& segment);
int freeMemory(std::uint16_t segment);
// Runs the program (int 21h AH=4Bh) with an empty command tail and a copy of
// the environment at `environment` (0: the runner's own); on its end,
// `status` is AH=4Dh's word: how it ended in the high byte, its status low.
int execute(const char* program, std::uint16_t& status, std::uint16_t environment = 0);

void setVideoMode(std::uint8_t mode);
// int 10h AX=1112h: the 8x8 font, 43 rows on an EGA, 50 on a VGA.
void loadSmallFont();
// int 10h AX=1201h BL=30h: 350 scan lines on a VGA, for 43 rows.
void select350ScanLines();
void selectPage(std::uint8_t page);
void setCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);
// int 1Bh, as the BIOS calls it for Ctrl-Break.
void callCtrlBreak();

// The text page shown, saved as a screen file: columns (a word), rows, the
// cursor's column and row, the mode, the page, 0; then every cell of the
// page, character and attribute. Written a row at a time.
int saveTextScreen(const char* name);

}  // namespace runner
