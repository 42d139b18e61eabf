// Waiting for the browser, woken early by the controls; a hidden tab holds the show. The run
// tells the page when it stops at a place asked for (a seek, a step) or ends.
let wakeUp = null;
const channel = new MessageChannel();
let onMessage = null;
channel.port1.onmessage = () => onMessage && onMessage();
Module.wait = (ms) => new Promise((resolve) => {
  let timer = null;
  const done = () => {
    clearTimeout(timer);
    wakeUp = null;
    onMessage = null;
    document.removeEventListener('visibilitychange', arm);
    resolve();
  };
  function arm() {
    if (document.hidden || ms < 0) return;
    if (ms === 0) {
      onMessage = done;
      channel.port2.postMessage(0);
    } else {
      timer = setTimeout(done, ms);
    }
  }
  wakeUp = done;
  document.addEventListener('visibilitychange', arm);
  arm();
});
const wake = () => wakeUp && wakeUp();

let stoppedWaiters = [];
Module.stopped = () => {
  if (surveying) {
    // From inside wasm: the checkpoint is put back once the run waits.
    setTimeout(surveyDone);
    return;
  }
  const waiters = stoppedWaiters;
  stoppedWaiters = [];
  present();
  waiters.forEach((resolve) => resolve());
};
const untilStopped = () => new Promise((resolve) => stoppedWaiters.push(resolve));
