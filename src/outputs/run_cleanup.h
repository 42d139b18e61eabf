// What a headless run has made so far, so that a failed or interrupted run can take it all back,
// and the signals that interrupt it.
#pragma once
#include <sys/types.h>

#include <string>

namespace quillex::host::run {

// A temporary file of this run, until it is renamed into place or removed.
void AddFile(const std::string& path);
void DropFile(const std::string& path);
// A temporary folder of this run, removed with what it holds.
void AddTree(const std::string& dir);
void DropTree(const std::string& dir);
// A folder this run created for an output; removed (when empty) if the run is taken back.
void AddCreatedDir(const std::string& dir);
void ForgetCreatedDirs();
// The encoder's process group, stopped before its output is removed.
void SetEncoder(pid_t group);
void DropEncoder();

// Stops the encoder and removes everything registered above.
void TakeBack();

// SIGINT, SIGTERM, SIGHUP and SIGQUIT set a flag instead of ending the process, and interrupt a
// system call waiting on them (EINTR), so the run notices at its next step.
void CatchStopSignals();
// Waits until the descriptor is ready for the events (poll's POLLOUT, POLLIN), or for at most
// timeoutMs (-1: no limit), ending the run at once if a stop signal comes meanwhile, even one that
// came just before the wait began.
void WaitFor(int fd, short events, int timeoutMs = -1);
// When a stop signal was caught: takes the run back and ends the process by that signal.
void StopIfAsked();
// Takes the run back and ends the process by the signal, with its default action.
[[noreturn]] void EndBySignal(int number);
// Takes the run back, prints "quillex: LINE" and exits with 1.
[[noreturn]] void Fail(const std::string& line);

// While outputs are renamed into place a stop signal waits. Once they are all in place the run
// ends as the show did: a stop signal then, or held till then, is ignored.
void HoldStopSignals();
void ReleaseStopSignals();

}  // namespace quillex::host::run
