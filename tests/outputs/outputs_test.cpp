// The outputs of headless runs through the real program: where they may go, what a signal, a
// full disk or a second run leaves behind, and what the videos decode to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "outputs/output_check.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::ChildRun;
using testing::Quillex;
using testing::ReadFile;
using testing::RunQuillex;
using testing::TempDir;

// A short show: Esc at tick 100, so about 2 seconds of it.
const std::vector<std::string> kShort = {"--headless", "--time", "12:00:00.00", "--input",
                                         "100:key=01"};

constexpr auto RunLimit = std::chrono::seconds(120);

std::vector<std::string> With(std::vector<std::string> args) {
  std::vector<std::string> all = kShort;
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputPaths, StreamsAreWrittenThroughAndMistakesRefusedBeforeAnythingIsMade) {
  const std::string trace = RunQuillex(With({"--trace", "-"})).out;
  ASSERT_NE(trace.find("\"event\":\"exit\""), std::string::npos);

  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    int code;
    const char* errHas;           // in the first line; empty: nothing on stderr
    std::set<std::string> after;  // what the scratch folder then holds, besides "keep"
  };
  const Case cases[] = {
      {"trace to stdout", {"--trace", "-"}, 0, "", {}},
      {"trace to /dev/stdout", {"--trace", "/dev/stdout"}, 0, "", {}},
      {"same file twice",
       {"--trace", "@/x.mkv", "--record", "@/x.mkv"},
       2,
       "--trace '@/x.mkv' and --record '@/x.mkv'",
       {}},
      {"trace is the frames folder",
       {"--trace", "@/d", "--frames", "@/d"},
       2,
       "--frames '@/d'",
       {}},
      {"trace is one of the frames",
       {"--trace", "@/d/tick-00100.png", "--frames", "@/d"},
       2,
       "--trace '@/d/tick-00100.png' would be overwritten by a frame of --frames '@/d'",
       {}},
      {"through a symlink, twice",
       {"--trace", "@/link", "--record", "@/keep.mkv"},
       2,
       "are the same file",
       {}},
      {"unknown container", {"--record", "@/out.avi"}, 2, "--record: '@/out.avi'", {}},
      {"video to stdout", {"--record", "-"}, 2, "--record: '-'", {}},
      {"mp4 into a fifo", {"--record", "@/fifo.mp4"}, 2, "need a regular file", {}},
      {"a name like an option", {"--record", "-v.gif"}, 0, "", {"-v.gif"}},
      {"a name like a protocol", {"--record", "pipe:x.mkv"}, 0, "", {"pipe:x.mkv"}},
      {"a long legal name", {"--trace", std::string(255, 'n')}, 0, "", {std::string(255, 'n')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.args.back()).ends_with(".mkv") && !FfmpegAvailable()) continue;
    TempDir dir;
    testing::WriteFile(dir.Path("keep.mkv"), "kept");
    fs::create_symlink(dir.Path("keep.mkv"), dir.Path("link"));
    mkfifo(dir.Path("fifo.mp4").c_str(), 0644);
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      if (arg.starts_with("@")) arg = dir.Path() + arg.substr(1);
      args.push_back(arg);
    }
    const ChildRun run = RunQuillex(With(args), {.cwd = dir.Path()});
    EXPECT_EQ(run.code, c.code) << run.err;
    std::string expected = c.errHas;
    for (size_t at; (at = expected.find('@')) != std::string::npos;)
      expected.replace(at, 1, dir.Path());
    if (expected.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(expected), std::string::npos) << run.err;
    }
    if (c.code == 0 && c.args[1].find("stdout") != std::string::npos) {
      EXPECT_EQ(run.out, trace);
    }
    if (c.code != 0) {
      EXPECT_EQ(run.out, "");
    }
    std::set<std::string> after = c.after;
    after.insert({"keep.mkv", "link", "fifo.mp4"});
    EXPECT_EQ(Names(dir.Path()), after);
    EXPECT_EQ(ReadFile(dir.Path("keep.mkv")), "kept");
  }
}

// Links are followed as a shell's > follows them, to a file not there yet too; a name that can only
// be a folder is never written as a file. The messages name the path as it was given.
TEST(OutputPaths, LinksAndFoldersAreTakenAsTheSystemTakesThem) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;      // the first line, after "quillex: "; empty: none
    const char* written;  // the file that then holds the output, if any
  };
  const Case cases[] = {
      {{"--trace", "link.jsonl"}, 0, "", "real.jsonl"},
      {{"--record", "link.gif"}, 0, "", "real.gif"},
      {{"--trace", "sub/../link.jsonl"}, 0, "", "real.jsonl"},
      {{"--trace", "chain"}, 0, "", "real.jsonl"},
      {{"--trace", "lost.jsonl"}, 1, "--trace 'lost.jsonl': No such file or directory", ""},
      {{"--trace", "loop"}, 1, "--trace 'loop': Too many levels of symbolic links", ""},
      {{"--trace", "a.jsonl", "--record", "b.gif"},
       2,
       "--trace 'a.jsonl' and --record 'b.gif' are the same file",
       ""},
      {{"--trace", "y/"}, 1, "--trace 'y/': Not a directory", ""},
      {{"--trace", "x/"}, 1, "--trace 'x/': Is a directory", ""},
      {{"--record", "d.mp4"}, 1, "--record 'd.mp4': Is a directory", ""},
      {{"--record", "d.gif"}, 1, "--record 'd.gif': Is a directory", ""},
      {{"--trace", "sub/missing/t"}, 1, "--trace 'sub/missing/t': No such file or directory", ""},
      {{"--frames", "-"}, 2, "--frames '-': frames need a folder, not standard output", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    TempDir dir;
    const auto at = [&dir](const char* name) { return dir.Path(name); };
    fs::create_symlink("real.jsonl", at("link.jsonl"));
    fs::create_symlink("real.gif", at("link.gif"));
    fs::create_symlink("link.jsonl", at("chain"));
    fs::create_symlink("nowhere/t.jsonl", at("lost.jsonl"));
    fs::create_symlink("loop", at("loop"));
    fs::create_symlink("b.gif", at("a.jsonl"));
    testing::WriteFile(at("y"), "y");
    for (const char* folder : {"sub", "d.gif", "d.mp4"}) fs::create_directory(at(folder));
    const std::set<std::string> before = Names(dir.Path());
    const ChildRun run = RunQuillex(With(c.args), {.cwd = dir.Path()});
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err.empty() ? "" : "quillex: " + c.err);
    std::set<std::string> after = before;
    if (*c.written != '\0') {
      after.insert(c.written);
      EXPECT_NE(ReadFile(at(c.written)), "");
    }
    EXPECT_EQ(Names(dir.Path()), after);
    EXPECT_TRUE(fs::is_symlink(at("link.jsonl")) && fs::is_symlink(at("lost.jsonl")));
    EXPECT_EQ(ReadFile(at("y")), "y");
    EXPECT_TRUE(fs::is_empty(at("d.gif")) && fs::is_empty(at("sub")));
  }
}

// A working folder deeper than PATH_MAX: the outputs are made relative to their folder, as
// touch makes a file there.
TEST(OutputPaths, WorkDeeperThanPathMax) {
  TempDir dir;
  const std::string step(250, 'd');
  std::vector<std::string> outputs = {"--trace", "t.jsonl", "--record", "v.gif", "--frames", "f"};
  if (FfmpegAvailable()) outputs = {"--trace", "t.jsonl", "--record", "v.mp4", "--frames", "f"};
  std::vector<std::string> command = {
      "/bin/bash",
      "-c",
      "cd \"$1\" && for i in {1..18}; do mkdir \"$2\" && cd \"$2\" || exit 9; done && shift 2 && "
      "\"$0\" \"$@\" && ls -A && ls f | wc -l",
      QUILLEX_BINARY,
      dir.Path(),
      step};
  command.insert(command.end(), kShort.begin(), kShort.end());
  command.insert(command.end(), outputs.begin(), outputs.end());
  const ChildRun run = testing::Run(command);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string made = "f\nt.jsonl\n" + outputs[3] + "\n";
  ASSERT_TRUE(run.out.starts_with(made)) << run.out;
  EXPECT_GT(std::atoi(run.out.c_str() + made.size()), 100);
  // The standard library cannot reach that deep to remove it.
  testing::Run({"rm", "-rf", dir.Path(step)});
}

TEST(OutputPaths, SymlinksFifosAndDevicesAreWrittenThroughNeverReplaced) {
  TempDir dir;
  testing::WriteFile(dir.Path("target"), "old");
  chmod(dir.Path("target").c_str(), 0600);
  fs::create_symlink("target", dir.Path("link"));
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  std::string fromFifo;
  std::thread reader([&] { fromFifo = ReadFile(dir.Path("fifo")); });
  const ChildRun viaFifo = RunQuillex(With({"--trace", dir.Path("fifo")}));
  reader.join();
  const ChildRun viaLink = RunQuillex(With({"--trace", dir.Path("link")}));
  const ChildRun toFull = RunQuillex(With({"--trace", "/dev/full"}));
  const mode_t mask = umask(022);
  const ChildRun fresh = RunQuillex(With({"--trace", dir.Path("new")}));
  umask(mask);

  EXPECT_EQ(viaFifo.code, 0) << viaFifo.err;
  EXPECT_EQ(viaLink.code, 0) << viaLink.err;
  EXPECT_EQ(fresh.code, 0) << fresh.err;
  EXPECT_EQ(fromFifo, ReadFile(dir.Path("target")));
  EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
  EXPECT_TRUE(fs::is_fifo(dir.Path("fifo")));
  struct stat info {};
  stat(dir.Path("target").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a replaced file keeps its mode";
  stat(dir.Path("new").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file: 0666 minus the umask";
  EXPECT_EQ(toFull.code, 1);
  EXPECT_EQ(toFull.err, "quillex: --trace '/dev/full': No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"target", "link", "fifo", "new"}));
}

TEST(OutputPaths, WhenTheTraceTakesStdoutWhatDosPrintsGoesToStderr) {
  const ChildRun run = RunQuillex({"--headless", "--cpu", "286", "--trace", "-"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(CountLines(run.out), 1) << run.out;
  EXPECT_NE(run.out.find("\"event\":\"exit\""), std::string::npos);
  EXPECT_EQ(run.err, "At least an 80386 CPU is required\r\n");
}

// A file the run opens never takes the place of a closed standard stream.
TEST(OutputPaths, ClosedStandardStreamsStayClosed) {
  struct Case {
    const char* closing;  // as a shell closes it
    std::vector<std::string> args;
    int code;
    const char* err;  // empty: not looked at (standard error may be the closed one)
  };
  const Case cases[] = {
      {">&-",
       {"--trace", "-", "--record", "x.gif"},
       1,
       "quillex: --trace '-': Bad file descriptor\n"},
      {">&-", {"--input", "100:key=01", "--record", "x.gif", "--trace", "t"}, 0, ""},
      {"<&-", {"--cpu", "286", "--record", "x.gif", "--trace", "t"}, 0, ""},
      {"2>&-", {"--cpu", "286", "--record", "x.gif", "--trace", "-"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.closing);
    TempDir dir;
    std::vector<std::string> command = {
        "/bin/sh",      "-c",         std::string("exec \"$0\" \"$@\" ") + c.closing,
        QUILLEX_BINARY, "--headless", "--time",
        "12:00:00.00"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ChildRun run = testing::Run(command, {.cwd = dir.Path()});
    EXPECT_EQ(run.code, c.code) << run.err;
    if (*c.err != '\0') {
      EXPECT_EQ(run.err, c.err);
    }
    if (c.code != 0) {
      EXPECT_TRUE(dir.Empty());
      continue;
    }
    const std::string gif = ReadFile(dir.Path("x.gif"));
    EXPECT_TRUE(gif.starts_with("GIF89a") && gif.ends_with(";")) << gif.size() << " bytes";
    EXPECT_EQ(gif.find("80386"), std::string::npos) << "what DOS printed is in the GIF";
    EXPECT_EQ(gif.find("\"event\""), std::string::npos) << "the trace is in the GIF";
  }
}

// A reader that quits early (head, a pager) ends the run as it ends any filter: quietly, by
// SIGPIPE, with nothing of the run left; whichever output it was reading.
TEST(OutputPaths, AReaderThatQuitsEndsTheRunQuietly) {
  // link.mkv: a symlink to /dev/stdout, which is the pipe.
  for (const char* name : {"-", "fifo.jsonl", "fifo.gif", "fifo.mkv", "fifo.webm", "link.mkv"}) {
    const std::string file = name;
    if ((file.ends_with(".mkv") || file.ends_with(".webm")) && !FfmpegAvailable()) continue;
    SCOPED_TRACE(file);
    TempDir dir;
    const std::string fifo = dir.Path(file);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the program holds no reading end
    const bool toStdout = file == "-" || file == "link.mkv";
    if (file == "link.mkv") fs::create_symlink("/dev/stdout", fifo);
    ASSERT_TRUE(toStdout || mkfifo(fifo.c_str(), 0644) == 0);
    const std::string option = file.ends_with(".jsonl") || file == "-" ? "--trace" : "--record";
    Child child(Quillex({"--headless", "--time", "12:00:00.00", option, file == "-" ? "-" : fifo,
                         "--frames", dir.Path("f")}),
                {.stdoutFd = fds[1]});
    close(fds[1]);
    // The reader takes a little, then goes.
    const int reader = toStdout ? fds[0] : open(fifo.c_str(), O_RDONLY);
    char some[1000];
    EXPECT_GT(read(reader, some, sizeof some), 0);
    close(reader);
    if (reader != fds[0]) close(fds[0]);
    ASSERT_TRUE(child.Wait(RunLimit));
    EXPECT_EQ(child.EndingSignal(), SIGPIPE);
    EXPECT_EQ(child.Errors(), "");
    std::set<std::string> expected;
    if (file != "-") expected.insert(file);
    EXPECT_EQ(Names(dir.Path()), expected);
  }
}

// Waits until the run has begun writing into the folder (a temporary file or folder of its own).
bool Writing(const std::string& dir) {
  for (int i = 0; i < 4000; ++i) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name.starts_with("tick-") ||
          (name.starts_with(".quillex-") && entry.is_regular_file() && entry.file_size() > 0)) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Signals, EndTheRunByTheSignalLeavingNothing) {
  // SIGQUIT would leave a core file in the working folder, were cores allowed.
  rlimit cores{};
  getrlimit(RLIMIT_CORE, &cores);
  const rlimit allowed{cores.rlim_max, cores.rlim_max};
  setrlimit(RLIMIT_CORE, &allowed);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (const char* output : {"--frames", "--trace", "--record"}) {
      if (std::string(output) == "--record" && !FfmpegAvailable()) continue;
      SCOPED_TRACE(std::string(output) + " " + strsignal(sig));
      TempDir dir;
      const std::string path = dir.Path(std::string(output) == "--record" ? "out/v.mkv" : "out/o");
      fs::create_directory(dir.Path("out"));
      // The whole show, so the signal surely comes while it runs.
      Child child(Quillex({"--headless", "--time", "12:00:00.00", output,
                           std::string(output) == "--frames" ? dir.Path("out/f") : path}),
                  {.cwd = dir.Path("out"), .ownGroup = true});
      ASSERT_TRUE(Writing(dir.Path("out")));
      child.Signal(sig);  // the whole process group, as Ctrl+C in a terminal
      ASSERT_TRUE(child.Wait(std::chrono::seconds(10))) << "the run went on";
      EXPECT_EQ(child.EndingSignal(), sig);
      EXPECT_EQ(child.Errors(), "");
      EXPECT_TRUE(fs::is_empty(dir.Path("out"))) << *fs::directory_iterator(dir.Path("out"));
    }
  }
  setrlimit(RLIMIT_CORE, &cores);
}

// True once the process has slept for a fifth of a second on end: a headless run never sleeps
// unless a write, or the encoder, holds it up.
bool Stuck(pid_t pid) {
  int asleep = 0;
  for (int i = 0; i < 3000 && asleep < 20; ++i) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t state = stat.rfind(')') + 2;
    asleep = state < stat.size() && stat[state] == 'S' ? asleep + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return asleep >= 20;
}

// The first stop signal ends the run at once, even while a write waits on a reader that does not
// read or an encoder that no longer does.
TEST(Signals, EndTheRunEvenWhileAWriteWaits) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    bool fakeEncoder;               // an ffmpeg that never reads
  };
  const Case cases[] = {
      {"trace into a FIFO", {"--trace", "@/fifo"}, false},
      {"trace into a pipe", {"--trace", "-"}, false},
      {"video into a FIFO", {"--record", "@/fifo.mkv"}, false},
      {"video to a stalled encoder", {"--record", "@/v.mkv"}, true},
  };
  for (const Case& c : cases) {
    if (!c.fakeEncoder && c.args[1].ends_with(".mkv") && !FfmpegAvailable()) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.Path("bin"));
    testing::WriteFile(dir.Path("bin/ffmpeg"), "#!/bin/sh\nexec sleep 600\n");
    fs::permissions(dir.Path("bin/ffmpeg"), fs::perms::owner_all);
    std::vector<std::string> env;
    if (c.fakeEncoder) env.push_back("PATH=" + dir.Path("bin") + ":/usr/bin:/bin");
    mkfifo(dir.Path("fifo").c_str(), 0644);
    mkfifo(dir.Path("fifo.mkv").c_str(), 0644);
    std::vector<std::string> args = {"--headless", "--time", "12:00:00.00"};
    for (const std::string& arg : c.args) {
      args.push_back(arg.starts_with("@") ? dir.Path() + arg.substr(1) : arg);
    }
    // A reader that opens and never reads.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    std::thread opener([&] {
      for (const char* fifo : {"fifo", "fifo.mkv"}) {
        if (c.args[1].ends_with(fifo))
          fds[0] = (close(fds[0]), open(dir.Path(fifo).c_str(), O_RDONLY));
      }
    });
    Child child(Quillex(args), {.env = env, .stdoutFd = fds[1]});
    opener.join();
    close(fds[1]);
    ASSERT_TRUE(Stuck(child.Pid())) << "the run was never held up";
    kill(child.Pid(), SIGINT);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(5))) << "the signal was lost";
    close(fds[0]);
    EXPECT_EQ(child.EndingSignal(), SIGINT);
    EXPECT_EQ(child.Errors(), "");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"bin", "fifo", "fifo.mkv"}));
  }
}

TEST(Outputs, TwoRunsOnOnePathNeverMix) {
  TempDir dir;
  // Two traces at once: the file is one whole trace.
  Child a(Quillex(With({"--trace", dir.Path("t")})));
  Child b(Quillex(
      {"--headless", "--time", "12:00:00.01", "--input", "100:key=01", "--trace", dir.Path("t")}));
  EXPECT_EQ(a.Wait(RunLimit), 0);
  EXPECT_EQ(b.Wait(RunLimit), 0);
  const std::string t = ReadFile(dir.Path("t"));
  const std::string ta = RunQuillex(With({"--trace", "-"})).out;
  const std::string tb =
      RunQuillex({"--headless", "--time", "12:00:00.01", "--input", "100:key=01", "--trace", "-"})
          .out;
  EXPECT_TRUE(t == ta || t == tb);

  // A frames folder in use: the second run fails at once and changes nothing.
  Child first(Quillex({"--headless", "--time", "12:00:00.00", "--frames", dir.Path("f")}));
  ASSERT_TRUE(Writing(dir.Path("f")));
  const ChildRun second = RunQuillex(With({"--frames", dir.Path("f")}));
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.err, "quillex: --frames '" + dir.Path("f") + "': in use by another run\n");
  EXPECT_EQ(first.Wait(RunLimit), 0);
  const std::set<std::string> names = Names(dir.Path("f"));
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& name) { return name.starts_with("tick-"); }),
            1376);
}

// What the program did not make is never replaced or removed: the run does not start, and says
// why in one line.
TEST(Outputs, AFramesFolderWithOddEntriesIsRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // in the scratch folder
    std::string err;                               // after "quillex: --frames 'f': "
  };
  const Case cases[] = {
      {"a dangling link", [](const std::string& d) { fs::create_symlink("nowhere", d + "/f"); },
       "a symbolic link to 'nowhere', which is not there"},
      {"a folder named like a frame",
       [](const std::string& d) { fs::create_directories(d + "/f/tick-00001.png/theirs"); },
       "'tick-00001.png' in it is a folder, not a frame; move it away first"},
      {"a link named like a frame",
       [](const std::string& d) {
         fs::create_directory(d + "/f");
         testing::WriteFile(d + "/theirs", "theirs");
         fs::create_symlink("../theirs", d + "/f/ending-00001.png");
       },
       "'ending-00001.png' in it is a symbolic link, not a frame; move it away first"},
      {"a file", [](const std::string& d) { testing::WriteFile(d + "/f", "theirs"); },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.Path());
    std::vector<std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
      before.push_back(entry.path());
    }
    const ChildRun run = RunQuillex(With({"--frames", "f"}), {.cwd = dir.Path()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "quillex: --frames 'f': " + c.err + "\n");
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
      after.push_back(entry.path());
    }
    EXPECT_EQ(after, before);
  }
}

// Two first runs on one new folder: one writes it, the other says the folder is taken.
TEST(Outputs, TwoFirstRunsOnANewFramesFolder) {
  for (int round = 0; round < 3; ++round) {
    TempDir dir;
    const std::string f = dir.Path("new/a/f");
    Child a(Quillex(With({"--frames", f})));
    Child b(Quillex(With({"--frames", f})));
    const std::optional<int> codeA = a.Wait(RunLimit), codeB = b.Wait(RunLimit);
    ASSERT_TRUE(codeA && codeB);
    for (Child* loser : {&a, &b}) {
      if (loser == &a ? *codeA == 0 : *codeB == 0) continue;
      EXPECT_EQ(loser->Errors(), "quillex: --frames '" + f + "': in use by another run\n");
    }
    EXPECT_TRUE(*codeA == 0 || *codeB == 0);
    EXPECT_GT(Names(f).size(), 100u);
  }
}

TEST(Outputs, AReusedFramesFolderHoldsExactlyThisRunsFrames) {
  TempDir dir;
  const std::string f = dir.Path("f");
  fs::create_directory(f);
  for (const char* name :
       {"tick-01400.png", "tick-00080.png", "notes.txt", "tick-1.png", "ending-99999.png"}) {
    testing::WriteFile(f + "/" + name, "earlier");
  }
  const ChildRun run = RunQuillex(With({"--frames", f, "--trace", dir.Path("t")}));
  ASSERT_EQ(run.code, 0) << run.err;
  std::set<std::string> expected = {"notes.txt", "tick-1.png"};
  std::istringstream trace(ReadFile(dir.Path("t")));
  for (std::string line; std::getline(trace, line);) {
    if (line.find("\"frame\"") == std::string::npos) continue;
    char name[32];
    std::snprintf(name, sizeof name, "tick-%05d.png",
                  std::atoi(line.c_str() + line.find("\"tick\":") + 7));
    expected.insert(name);
  }
  std::set<std::string> names = Names(f);
  // The pictures outside the frame loop are this run's too: checked by the frames tests.
  std::erase_if(names, [](const std::string& name) {
    return name != "ending-99999.png" &&
           (name.starts_with("opening-") || name.starts_with("ending-"));
  });
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile(f + "/notes.txt"), "earlier");
  EXPECT_NE(ReadFile(f + "/tick-00080.png"), "earlier");
}

// A small file system of its own, so that it can fill up; needs the right to mount one.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (mount("quillex-test", dir_.Path().c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "); run as root to test a full disk";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(dir_.Path().c_str());
  }
  TempDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, TheFirstFailedWriteEndsTheRunWithOneLineAndNothingLeft) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string d = dir_.Path();
  const Case cases[] = {
      {{"--frames", d + "/f"}, "quillex: --frames '" + d + "/f': No space left on device\n"},
      {{"--trace", d + "/t", "--frames", d + "/f"},
       "quillex: --frames '" + d + "/f': No space left on device\n"},
      {{"--record", d + "/v.gif", "--video-size", "1600x1200"},
       "quillex: --record '" + d + "/v.gif': No space left on device\n"},
      {{"--record", d + "/v.mkv"},
       "quillex: --record '" + d + "/v.mkv': No space left on device\n"},
  };
  for (const Case& c : cases) {
    if (c.args[1].ends_with(".mkv") && !FfmpegAvailable()) continue;
    SCOPED_TRACE(c.args[1]);
    const ChildRun run = RunQuillex(With(c.args));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_TRUE(fs::is_empty(d));
  }
}

// The picture of a PNG frame in 8-bit RGB.
std::vector<uint8_t> PngRgb(const std::string& path) {
  const std::string file = ReadFile(path);
  std::vector<uint8_t> rgb;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) rgb.clear();
  return rgb;
}

// The pictures outside the frame loop, in show order: the black screen at power-on, the title
// card fading in and out, the collapse, and the fade to the last black picture.
TEST(Frames, ReachTheWholeShowFromTheFirstPictureToTheLast) {
  TempDir dir;
  const std::string f = dir.Path("f");
  const ChildRun run = RunQuillex({"--headless", "--time", "12:00:00.00", "--frames", f});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> opening, ending;
  for (const std::string& name : Names(f)) {
    if (name.starts_with("opening-")) opening.push_back(f + "/" + name);
    if (name.starts_with("ending-")) ending.push_back(f + "/" + name);
  }
  ASSERT_GT(opening.size(), 2u);
  ASSERT_GT(ending.size(), 2u);
  const auto black = [](const std::vector<uint8_t>& rgb) {
    return !rgb.empty() && std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; });
  };
  EXPECT_TRUE(black(PngRgb(opening.front()))) << opening.front();
  EXPECT_TRUE(black(PngRgb(ending.back()))) << ending.back();
  // A fade step: the same pixels lit, in other colours.
  const auto lit = [](const std::vector<uint8_t>& rgb) {
    std::vector<bool> mask(rgb.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = rgb[3 * i] | rgb[3 * i + 1] | rgb[3 * i + 2];
    return mask;
  };
  bool fadeStep = false;
  for (size_t i = 1; i < opening.size() && !fadeStep; ++i) {
    const std::vector<uint8_t> a = PngRgb(opening[i - 1]), b = PngRgb(opening[i]);
    fadeStep = !black(a) && a != b && lit(a) == lit(b);
  }
  EXPECT_TRUE(fadeStep) << "no two opening pictures differ only in their colours";
  // Every picture differs from the one before it.
  for (const std::vector<std::string>* pictures : {&opening, &ending}) {
    for (size_t i = 1; i < pictures->size(); ++i) {
      EXPECT_NE(ReadFile((*pictures)[i - 1]), ReadFile((*pictures)[i])) << (*pictures)[i];
    }
  }
}

// Every decoded frame of a video, brought back to 320 x 200 by taking one pixel of each block.
std::vector<std::vector<uint8_t>> DecodedFrames(const std::string& path, int* width, int* height) {
  const std::string size =
      testing::Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                    "stream=width,height", "-of", "csv=p=0", path})
          .out;
  if (std::sscanf(size.c_str(), "%d,%d", width, height) != 2) *width = *height = 0;
  const std::string decoded =
      testing::Run({"ffmpeg", "-v", "error", "-i", path, "-vf", "scale=320:200:flags=neighbor",
                    "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"})
          .out;
  std::vector<std::vector<uint8_t>> frames;
  constexpr size_t FrameBytes = 320 * 200 * 3;
  for (size_t at = 0; at + FrameBytes <= decoded.size(); at += FrameBytes) {
    frames.emplace_back(decoded.begin() + at, decoded.begin() + at + FrameBytes);
  }
  return frames;
}

TEST(Video, LosslessAndGifFramesAreTheFramesPictures) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "ffmpeg decodes the videos here";
  struct Case {
    const char* name;
    std::vector<std::string> size;
    int width, height;
  };
  const Case cases[] = {{"v.mkv", {}, 1600, 1200},
                        {"v.gif", {}, 640, 480},
                        {"w.gif", {"--video-size", "1600x1200"}, 1600, 1200},
                        {"x.gif", {"--video-size", "320x200"}, 320, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> args = With({"--frames", dir.Path("f"), "--record", dir.Path(c.name)});
    args.insert(args.end(), c.size.begin(), c.size.end());
    const ChildRun run = RunQuillex(args);
    ASSERT_EQ(run.code, 0) << run.err;
    int width = 0, height = 0;
    const std::vector<std::vector<uint8_t>> frames =
        DecodedFrames(dir.Path(c.name), &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    ASSERT_GT(frames.size(), 50u);
    // A still moment and a moving one: each shown exactly as its PNG.
    for (const char* tick : {"tick-00076.png", "tick-00090.png", "tick-00099.png"}) {
      const std::vector<uint8_t> picture = PngRgb(dir.Path("f/") + tick);
      ASSERT_FALSE(picture.empty());
      EXPECT_NE(std::find(frames.begin(), frames.end(), picture), frames.end()) << tick;
    }
  }
}

// A size of another shape: the picture at 4:3 in the middle, black bars, square pixels.
TEST(Video, OtherShapesKeepTheirPictureAtFourToThreeBetweenBars) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "ffmpeg decodes the videos here";
  TempDir dir;
  const std::string video = dir.Path("wide.mp4");
  const ChildRun run = RunQuillex(With({"--record", video, "--video-size", "1920x1080"}));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(testing::Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,sample_aspect_ratio", "-of", "csv=p=0", video})
                .out,
            "1920,1080,1:1\n");
  // A picture of the desktop: 240 black columns each side, the picture between.
  const std::string grey =
      testing::Run({"ffmpeg", "-v", "error", "-ss", "5.5", "-i", video, "-frames:v", "1", "-f",
                    "rawvideo", "-pix_fmt", "gray", "-"})
          .out;
  ASSERT_EQ(grey.size(), size_t{1920} * 1080);
  const auto column = [&](int x) {
    int sum = 0;
    for (int y = 0; y < 1080; ++y) sum += static_cast<uint8_t>(grey[size_t(y) * 1920 + x]);
    return sum / 1080;
  };
  for (const int x : {0, 100, 237, 1682, 1919}) EXPECT_LE(column(x), 20) << "column " << x;
  for (const int x : {300, 960, 1600}) EXPECT_GT(column(x), 40) << "column " << x;
}

}  // namespace
}  // namespace quillex::host
