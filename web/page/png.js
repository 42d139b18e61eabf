// Screenshots: indexed PNGs with the DAC's colours, written here. The 4:3 one repeats each
// pixel into a 5 x 6 block, so every colour stays exact and any viewer shows the right shape.
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  let crc = 0xffffffff;
  for (let i = 4; i < 8 + data.length; i++) crc = crcTable[(crc ^ out[i]) & 0xff] ^ (crc >>> 8);
  view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
  return out;
}

// The filtered rows: a row repeated is filtered "up", all zeros, which compresses to nothing.
function filteredRows(frame, blockWidth, blockHeight) {
  const width = 320 * blockWidth, stride = width + 1;
  const raw = new Uint8Array(200 * blockHeight * stride);
  for (let y = 0; y < 200; y++) {
    const first = y * blockHeight * stride;
    for (let x = 0; x < 320; x++) raw.fill(frame[y * 320 + x], first + 1 + x * blockWidth, first + 1 + (x + 1) * blockWidth);
    for (let k = 1; k < blockHeight; k++) raw[first + k * stride] = 2;
  }
  return raw;
}

function adler32(bytes) {
  let a = 1, b = 0;
  for (let i = 0; i < bytes.length; i += 4096) {
    const end = Math.min(bytes.length, i + 4096);
    for (let j = i; j < end; j++) { a += bytes[j]; b += a; }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// zlib without compression, where the browser has no CompressionStream.
function storedZlib(raw) {
  const blocks = Math.max(1, Math.ceil(raw.length / 65535));
  const z = new Uint8Array(2 + raw.length + 5 * blocks + 4);
  z.set([0x78, 0x01]);
  let at = 2;
  for (let i = 0; i < blocks; i++) {
    const part = raw.subarray(i * 65535, Math.min(raw.length, (i + 1) * 65535));
    const n = part.length;
    z.set([i === blocks - 1 ? 1 : 0, n & 0xff, n >> 8, ~n & 0xff, (~n >> 8) & 0xff], at);
    z.set(part, at + 5);
    at += 5 + n;
  }
  new DataView(z.buffer).setUint32(at, adler32(raw));
  return z;
}

async function zlib(raw) {
  if (typeof CompressionStream === 'undefined') return storedZlib(raw);
  const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function screenshotPng(frame, palette, exact) {
  // (No destructuring here: Emscripten's old minifier drops it.)
  const blockWidth = exact ? 1 : 5, blockHeight = exact ? 1 : 6;
  const header = new Uint8Array(13);
  const headerView = new DataView(header.buffer);
  headerView.setUint32(0, 320 * blockWidth);
  headerView.setUint32(4, 200 * blockHeight);
  header.set([8, 3, 0, 0, 0], 8);
  const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('PLTE', palette.map((v) => (v << 2) | (v >> 4)))];
  if (exact) {
    // Pixels 5 wide by 6 high, for the viewers that read it.
    const phys = new Uint8Array(9);
    new DataView(phys.buffer).setUint32(0, 6);
    new DataView(phys.buffer).setUint32(4, 5);
    parts.push(chunk('pHYs', phys));
  }
  parts.push(chunk('IDAT', await zlib(filteredRows(frame, blockWidth, blockHeight))),
    chunk('IEND', new Uint8Array()));
  return new Blob(parts, { type: 'image/png' });
}

function screenshotName() {
  const now = new Date();
  return `quillex-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}-` +
    `t${String(api.tick).padStart(5, '0')}.png`;
}

// The button and F12: the 4:3 screenshot as a download.
async function downloadScreenshot() {
  const name = screenshotName();
  const link = document.createElement('a');
  link.href = URL.createObjectURL(await api.screenshot());
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  say(`Screenshot saved: ${name}`);
  return name;
}
