// The start parameters: ?time=HH:MM:SS.cc (else the local time, as DOS would), ?tick=N and
// ?machine=NAME (as --machine takes it; checked by wasm once it is loaded).
const $ = (id) => document.getElementById(id);
const two = (n) => String(n).padStart(2, '0');
const params = new URLSearchParams(location.search);
const notes = [];

function parseTime(text) {
  const m = /^(\d{2}):(\d{2}):(\d{2})\.(\d{2})$/.exec(text);
  if (!m) return null;
  const t = m.slice(1).map(Number);
  return t[0] < 24 && t[1] < 60 && t[2] < 60 ? t : null;
}

let start = null;
if (params.has('time')) {
  start = parseTime(params.get('time'));
  if (!start) notes.push(`time=${params.get('time')} is not a time of day HH:MM:SS.cc; using the clock.`);
}
if (!start) {
  const now = new Date();
  start = [now.getHours(), now.getMinutes(), now.getSeconds(), Math.floor(now.getMilliseconds() / 10)];
}
const startTime = `${two(start[0])}:${two(start[1])}:${two(start[2])}.${two(start[3])}`;

// ?tick=N: any tick of the show, as seek() takes it; read once the show is loaded.
let openAt = null;
if (params.has('tick')) {
  const text = params.get('tick');
  if (/^\d{1,5}$/.test(text) && Number(text) <= 65535) openAt = Number(text);
  else notes.push(`tick=${text} is not a tick from 0 to 65535; playing from the start.`);
}
const machineName = params.get('machine');
$('start').textContent = startTime;
$('again').href = `?time=${startTime}` +
  (machineName === null ? '' : `&machine=${encodeURIComponent(machineName)}`);
$('notes').textContent = notes.join(' ');
