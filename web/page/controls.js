// The controls: the bar, the keys of a video player, the mouse and touch, and short messages
// over the picture (never in it).
const clock = (s) => {
  const cs = Math.max(0, Math.round(s * 100));
  return `${two(Math.floor(cs / 6000))}:${two(Math.floor(cs / 100) % 60)}.${two(cs % 100)}`;
};

let dragging = false;
let wasPlaying = null;
function updateBar() {
  const isPlaying = playing();
  const play = $('play');
  play.textContent = isPlaying ? 'Pause' : 'Play';
  play.setAttribute('aria-label', isPlaying ? 'Pause (Space)' : 'Play (Space)');
  const seconds = api.seconds, where = `${clock(seconds)} / ${clock(showSeconds)}`;
  const slider = $('seek');
  if (!dragging) {
    slider.max = showSeconds;
    slider.value = seconds;
  }
  slider.setAttribute('aria-valuetext', `${where}, tick ${api.tick}`);
  $('time').textContent = where;
  $('tick').textContent = `tick ${api.tick}`;
  $('ended').classList.toggle('shown', phaseName() === 'ended');
  canvas.classList.toggle('playing', isPlaying);
  if (isPlaying !== wasPlaying) {
    wasPlaying = isPlaying;
    showMessage();
  }
}

// A message goes after about two seconds; "Paused" stays while the show is paused.
let message = '', messageTimer = null;
function say(text) {
  message = text;
  clearTimeout(messageTimer);
  messageTimer = setTimeout(() => { message = ''; showMessage(); }, 2000);
  showMessage();
}
function showMessage() {
  const paused = wasPlaying === false && phaseName() !== 'ended' && presented > 0;
  const text = message || (paused ? 'Paused' : '');
  $('message').textContent = text;
  $('message').classList.toggle('shown', text !== '');
}

const togglePause = () => (playing() ? api.pause() : api.resume());
const stepped = (promise) => promise.then(() => say(`Stepped to tick ${api.tick}`), () => {});
const jump = (seconds) => api.seekTime(Math.min(showSeconds, Math.max(0, api.seconds + seconds)));
function fullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
}
document.addEventListener('fullscreenchange', () => {
  say(document.fullscreenElement ? 'Full screen on' : 'Full screen off');
});

// The keys belong to the player: a control keeps no focus to take Space or the arrows.
for (const element of document.querySelectorAll('#panel button, #panel input, #ended button')) {
  element.addEventListener('pointerup', () => setTimeout(() => element.blur()));
}
$('play').onclick = togglePause;
$('step').onclick = () => stepped(api.step());
$('end').onclick = () => api.end();
$('shot').onclick = downloadScreenshot;
$('full').onclick = fullScreen;
$('replay').onclick = () => {
  control(() => restore(checkpoints[0], true));
  $('ended').classList.remove('shown');
};

// The slider seeks as it moves; playing or paused stays as it was, as with seek().
const slider = $('seek');
slider.addEventListener('input', () => {
  dragging = true;
  api.seekTime(Number(slider.value)).then(() => { dragging = false; updateBar(); });
});

const EscMake = 0x01, Release = 0x80;
const keys = {
  Space: togglePause,
  KeyK: togglePause,
  Pause: togglePause,
  ArrowRight: () => (playing() ? jump(5) : stepped(api.step())),
  ArrowLeft: () => (playing() ? jump(-5) : stepped(api.stepBack())),
  Period: () => stepped(api.step()),
  Comma: () => stepped(api.stepBack()),
  Home: () => api.seekTime(0),
  End: () => api.seekTime(showSeconds),
  KeyF: fullScreen,
  F12: downloadScreenshot,
};
addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  if (e.code === 'Escape') {
    Module._quillex_key(EscMake);
  } else if (keys[e.code]) {
    if (!e.repeat || e.code.startsWith('Arrow')) keys[e.code]();
  } else {
    return;
  }
  e.preventDefault();
});
addEventListener('keyup', (e) => {
  if (e.code === 'Escape') Module._quillex_key(EscMake | Release);
});

// The PC mouse driver's bits: 1 left, 2 right. A tap or a click on the picture also pauses
// and plays, as on a video.
let buttons = 0;
const bit = (button) => (button === 0 ? 1 : button === 2 ? 2 : 0);
canvas.addEventListener('mousedown', (e) => Module._quillex_mouse_buttons(buttons |= bit(e.button)));
addEventListener('mouseup', (e) => Module._quillex_mouse_buttons(buttons &= ~bit(e.button)));
canvas.addEventListener('click', () => { if (phaseName() !== 'ended') togglePause(); });
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('dblclick', fullScreen);
