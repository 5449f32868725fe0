// The Windows console's output batch: what it hands on when it is written
// out, in order, with the places that ask for a cursor move or a scroll.
#include "console/windows/output_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::ConsoleStatus;
using Batch = console::OutputBatch<32, 4>;

// What a send handed on, one entry each: "write <text>", "keep <column>",
// "scroll <rows> <column>". The write numbered `failAt` (from 0) fails.
struct Sent {
  std::vector<std::wstring> log;
  int writes = 0;
  int failAt = -1;

  ConsoleStatus send(Batch& batch) {
    return batch.send(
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
  Sent sent;
  ASSERT_TRUE(sent.send(batch).ok());
  EXPECT_EQ(sent.log, (std::vector<std::wstring>{L"write ab\ncd\n", L"keep 2", L"write e"}));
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
  Sent sent;
  ASSERT_TRUE(sent.send(batch).ok());
  EXPECT_EQ(sent.log,
            (std::vector<std::wstring>{L"write a", L"scroll 3 0", L"write b\nc\nd", L"scroll 2 0",
                                       L"write e\n", L"keep 5", L"write "}));
}

TEST(OutputBatch, AScrollStartsAgainAfterASend) {
  Batch batch;
  batch.lastRowLineFeed(0, 3);
  Sent first;
  ASSERT_TRUE(first.send(batch).ok());
  batch.lastRowLineFeed(1, 3);
  Sent second;
  ASSERT_TRUE(second.send(batch).ok());
  EXPECT_EQ(second.log, (std::vector<std::wstring>{L"write ", L"scroll 1 1", L"write "}))
      << "joined to a scroll already sent";
}

TEST(OutputBatch, AFailedSendStopsAtTheFailureAndKeepsNothing) {
  Batch batch;
  append(batch, L"ab");
  batch.lineFeed(3);
  append(batch, L"cd");
  Sent sent;
  sent.failAt = 0;
  EXPECT_EQ(sent.send(batch).errorNumber, 29);
  EXPECT_EQ(sent.log, (std::vector<std::wstring>{L"write ab\n"}));
  Sent again;
  ASSERT_TRUE(again.send(batch).ok());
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
