// The Windows console's output batch: what it hands on when it is written
// out, in order, with the places that ask for a cursor move or a scroll.
#include "console/windows/output_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::ConsoleStatus;
using Batch = console::OutputBatch<32, 4>;

// What a flush handed on to the console, one entry each: "write <text>", "keep <column>",
// "scroll <rows> <column>". The write numbered `failAt` (from 0) fails.
struct Recorder {
  std::vector<std::wstring> log;
  int writes = 0;
  int failAt = -1;

  ConsoleStatus flush(Batch& batch) {
    return batch.flush(
        [this](const wchar_t* text, std::size_t count) {
          log.push_back(L"write " + std::wstring(text, count));
          return writes++ == failAt ? ConsoleStatus::failure(29) : ConsoleStatus::success();
        },
        [this](SHORT column) {
          log.push_back(L"keep " + std::to_wstring(column));
          return ConsoleStatus::success();
        },
        [this](SHORT rows, SHORT column) {
          log.push_back(L"scroll " + std::to_wstring(rows) + L" " + std::to_wstring(column));
          return ConsoleStatus::success();
        });
  }
};

void append(Batch& batch, const std::wstring& text) {
  for (wchar_t character : text) batch.append(character);
}

TEST(OutputBatch, LineFeedsAboveTheLastRowAreWrittenAsTheyAreAndAColumnIsKeptAfter) {
  Batch batch;
  append(batch, L"ab");
  batch.lineFeed(0);
  append(batch, L"cd");
  batch.lineFeed(2);
  append(batch, L"e");
  Recorder recorded;
  ASSERT_TRUE(recorded.flush(batch).ok());
  EXPECT_EQ(recorded.log, (std::vector<std::wstring>{L"write ab\ncd\n", L"keep 2", L"write e"}));
  EXPECT_EQ(batch.size(), 0u);
}

// A window of three rows: the line feeds on its last row join one scroll of
// up to three rows; the first stands for the scroll, the others are the
// console's own line feeds, over the rows it brought up.
TEST(OutputBatch, LineFeedsOnTheLastRowJoinOneScrollOfAtMostAWindow) {
  Batch batch;
  for (const wchar_t* line : {L"a", L"b", L"c", L"d"}) {
    append(batch, line);
    batch.lastRowLineFeed(0, 3);
  }
  append(batch, L"e");
  batch.lastRowLineFeed(5, 3);
  Recorder recorded;
  ASSERT_TRUE(recorded.flush(batch).ok());
  EXPECT_EQ(recorded.log,
            (std::vector<std::wstring>{L"write a", L"scroll 3 0", L"write b\nc\nd", L"scroll 2 0",
                                       L"write e\n", L"keep 5", L"write "}));
}

TEST(OutputBatch, AScrollStartsAgainAfterAFlush) {
  Batch batch;
  batch.lastRowLineFeed(0, 3);
  Recorder first;
  ASSERT_TRUE(first.flush(batch).ok());
  batch.lastRowLineFeed(1, 3);
  Recorder second;
  ASSERT_TRUE(second.flush(batch).ok());
  EXPECT_EQ(second.log, (std::vector<std::wstring>{L"write ", L"scroll 1 1", L"write "}))
      << "joined to a scroll already flushed";
}

TEST(OutputBatch, AFailedFlushStopsAtTheFailureAndKeepsNothing) {
  Batch batch;
  append(batch, L"ab");
  batch.lineFeed(3);
  append(batch, L"cd");
  Recorder recorded;
  recorded.failAt = 0;
  EXPECT_EQ(recorded.flush(batch).errorNumber, 29);
  EXPECT_EQ(recorded.log, (std::vector<std::wstring>{L"write ab\n"}));
  Recorder again;
  ASSERT_TRUE(again.flush(batch).ok());
  EXPECT_EQ(again.log, (std::vector<std::wstring>{L"write "})) << "written twice";
}

TEST(OutputBatch, SaysWhenItsCharactersOrPlacesAreFull) {
  Batch batch;
  append(batch, std::wstring(30, L'x'));
  EXPECT_TRUE(batch.hasRoomFor(2));
  EXPECT_FALSE(batch.hasRoomFor(3));
  Batch places;
  for (int i = 0; i < 3; ++i) places.lineFeed(1);
  EXPECT_FALSE(places.fixupsFull());
  places.lineFeed(1);
  EXPECT_TRUE(places.fixupsFull());
}

}  // namespace
