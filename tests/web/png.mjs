// Reads an 8-bit indexed PNG: pixels, PLTE and pHYs.
import { inflateSync } from 'node:zlib';

export function readIndexedPng(bytes) {
  const data = Buffer.from(bytes);
  let pos = 8;
  const chunks = {};
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IDAT') idat.push(body);
    else chunks[type] = body;
    pos += 12 + length;
  }
  const width = chunks.IHDR.readUInt32BE(0), height = chunks.IHDR.readUInt32BE(4);
  if (chunks.IHDR[8] !== 8 || chunks.IHDR[9] !== 3) throw new Error('not 8-bit indexed');
  const raw = inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const up = y > 0 ? pixels.subarray((y - 1) * width, y * width) : new Uint8Array(width);
    const out = pixels.subarray(y * width, (y + 1) * width);
    for (let x = 0; x < width; x++) {
      const a = x > 0 ? out[x - 1] : 0, b = up[x], c = x > 0 ? up[x - 1] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1,
        pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[x] = (row[x] + predictor) & 0xff;
    }
  }
  const phys = chunks.pHYs && {
    x: chunks.pHYs.readUInt32BE(0), y: chunks.pHYs.readUInt32BE(4), unit: chunks.pHYs[8],
  };
  return { width, height, pixels, plte: new Uint8Array(chunks.PLTE), phys };
}

export const widen = (dac6) => Uint8Array.from(dac6, (v) => (v << 2) | (v >> 4));
