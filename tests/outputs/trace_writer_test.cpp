/*
 * Checks that TraceWriter turns frame, CRTC and exit events into one JSON object per line. The
 * file shows under its own name only after a successful Close; before that, the data sits in a
 * file whose name starts with .quillex-. Dropping an unclosed writer or failing to open leaves the
 * folder empty.
 */
#include "outputs/trace_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "outputs/quote.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(TraceWriter, WritesTheExactLines) {
  TempDir dir;
  const std::string path = dir.Path("trace.jsonl");
  TraceWriter trace;
  ASSERT_EQ(trace.Open(Inspect(path)), 0);
  ASSERT_EQ(dir.Entries().size(), 1u);
  EXPECT_TRUE(dir.Entries()[0].starts_with(".quillex-")) << "written under a temporary name";
  trace.Frame(75, 8, 8, 123, 45, {"Clock"});
  // Negative pointer values and the 16-bit extremes 32767 and -32768 pass through unchanged. An
  // empty window list still writes [].
  trace.Frame(76, -3, 0, 32767, -32768, {});
  trace.Frame(77, 1, 2, 3, 4, {"Clock", "Cooking in Progress ..."});
  trace.Crtc(1452, 9, 2);
  // Each DosTime field prints as two digits, so {12,1,22,63} reads 12:01:22.63.
  trace.Exit(1510, 0, true, 0, DosTime{12, 1, 22, 63});
  trace.Exit(65535, 255, false, 65535, DosTime{0, 0, 0, 5});
  ASSERT_EQ(trace.Close(), 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"trace.jsonl"});
  EXPECT_EQ(ReadFile(path),
            "{\"event\":\"frame\",\"tick\":75,\"pointer\":[8,8],\"target\":[123,45],"
            "\"windows\":[\"Clock\"]}\n"
            "{\"event\":\"frame\",\"tick\":76,\"pointer\":[-3,0],\"target\":[32767,-32768],"
            "\"windows\":[]}\n"
            "{\"event\":\"frame\",\"tick\":77,\"pointer\":[1,2],\"target\":[3,4],"
            "\"windows\":[\"Clock\",\"Cooking in Progress ...\"]}\n"
            "{\"event\":\"crtc\",\"tick\":1452,\"index\":9,\"value\":2}\n"
            "{\"event\":\"exit\",\"tick\":1510,\"code\":0,\"vectors_restored\":true,"
            "\"pit_reload\":0,\"dos_time\":\"12:01:22.63\"}\n"
            "{\"event\":\"exit\",\"tick\":65535,\"code\":255,\"vectors_restored\":false,"
            "\"pit_reload\":65535,\"dos_time\":\"00:00:00.05\"}\n");
}

TEST(TraceWriter, UnfinishedOrUnopenableLeavesNothing) {
  TempDir dir;
  {
    TraceWriter trace;
    ASSERT_EQ(trace.Open(Inspect(dir.Path("t.jsonl"))), 0);
    trace.Crtc(1, 9, 2);
  }
  // Leaving scope without Close removes the temporary file.
  EXPECT_TRUE(dir.Entries().empty());
  TraceWriter trace;
  EXPECT_EQ(trace.Open(Inspect(dir.Path("missing/t.jsonl"))), ENOENT);
  // Writing after a failed Open is still allowed, but Close returns nonzero and no file appears.
  trace.Crtc(1, 9, 2);
  EXPECT_NE(trace.Close(), 0);
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace quillex::host
