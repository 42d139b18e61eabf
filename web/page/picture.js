// The picture: wasm scans the monitor out (320 x 400 RGBA); here it is only scaled, whole
// multiples into the canvas and the remainder by the browser, and laid out with the panel.
const canvas = $('screen');
const scan = document.createElement('canvas');
const scanContext = scan.getContext('2d');
const screenContext = canvas.getContext('2d');
let image = null;

function scanOut() {
  const picture = Module._quillex_picture();
  if (!picture) return false;
  if (!image) {
    scan.width = Module._quillex_picture_width();
    scan.height = Module._quillex_picture_height();
    image = scanContext.createImageData(scan.width, scan.height);
  }
  image.data.set(HEAPU8.subarray(picture, picture + image.data.length));
  return true;
}

function drawScaled() {
  screenContext.imageSmoothingEnabled = false;
  screenContext.drawImage(scan, 0, 0, canvas.width, canvas.height);
}

// What the last present cost, in ms, for the benchmark.
const presentTimes = { scanOut: 0, put: 0, scale: 0 };
let presented = 0;
function present() {
  const t0 = performance.now();
  if (!scanOut()) return;
  const t1 = performance.now();
  scanContext.putImageData(image, 0, 0);
  const t2 = performance.now();
  drawScaled();
  const t3 = performance.now();
  Object.assign(presentTimes, { scanOut: t1 - t0, put: t2 - t1, scale: t3 - t2 });
  presented++;
  updateBar();
}

// While playing, the picture is drawn once for each frame the browser shows (and not at all
// in a hidden tab), at the latest retrace the run has passed.
let presentPending = false;
function presentSoon() {
  if (presentPending) return;
  presentPending = true;
  requestAnimationFrame(() => {
    presentPending = false;
    present();
  });
}

// The largest 4:3 box inside width x height.
function fit(width, height) {
  const w = Math.max(0, Math.min(width, height * 4 / 3));
  return { width: w, height: w * 3 / 4 };
}

// The panel goes below the picture or beside it, wherever the picture comes out larger; the
// stage is the picture's own size, so nothing lies over it.
function layout() {
  const body = document.body, stage = $('stage'), panel = $('panel');
  stage.style.flex = '';
  body.classList.remove('beside');
  const below = fit(innerWidth, innerHeight - panel.offsetHeight);
  body.classList.add('beside');
  const beside = fit(innerWidth - panel.offsetWidth, innerHeight);
  const isBeside = beside.width > below.width;
  body.classList.toggle('beside', isBeside);
  const box = isBeside ? beside : below;
  const cssWidth = Math.floor(box.width), cssHeight = Math.floor(box.height);
  stage.style.flex = `0 0 ${isBeside ? cssWidth : cssHeight}px`;
  canvas.style.width = `${cssWidth}px`;
  canvas.style.height = `${cssHeight}px`;
  canvas.style.left = `${Math.floor((stage.clientWidth - cssWidth) / 2)}px`;
  canvas.style.top = `${Math.floor((stage.clientHeight - cssHeight) / 2)}px`;
  $('message').style.left = `${canvas.offsetLeft + 12}px`;
  $('message').style.top = `${canvas.offsetTop + 12}px`;
  const kx = Math.max(1, Math.floor(cssWidth * devicePixelRatio / 320));
  const ky = Math.max(1, Math.floor(cssHeight * devicePixelRatio / 400));
  if (canvas.width !== 320 * kx || canvas.height !== 400 * ky) {
    canvas.width = 320 * kx;
    canvas.height = 400 * ky;
    if (presented) drawScaled();
  }
}
addEventListener('resize', layout);
// The panel's text (the time, notes) can change its height.
if (typeof ResizeObserver !== 'undefined') new ResizeObserver(() => layout()).observe($('panel'));
