// The RGBA pixels of an 8-bit, non-interlaced PNG (grey, RGB, palette, grey with
// alpha, RGBA), top row first: what knot-render writes (LodePNG picks the smallest
// of these) and what a canvas gives, read without a package.
import { inflateSync } from 'node:zlib';

export function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, channels = 0, colourType = 0, bits = 8;
  let palette = null, alphas = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      bits = body[8];
      channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
      // a palette of few colours packs 1, 2 or 4 bits a pixel
      const depthReadable = bits === 8 || (colourType === 3 && [1, 2, 4].includes(bits));
      if (!depthReadable || body[12] !== 0 || !channels)
        throw new Error('png-pixels reads non-interlaced 8-bit pictures and palettes only');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'tRNS') {
      alphas = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * channels * bits) / 8);
  const step = Math.max(1, (channels * bits) / 8);  // the filters' bytes a pixel
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= step ? rows[y * stride + x - step] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= step && y > 0 ? rows[(y - 1) * stride + x - step] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let k = 0; k < width * height; ++k) {
    const at = k * channels;
    let pixel;
    if (colourType === 3) {
      const y = Math.floor(k / width);
      const bit = (k % width) * bits;
      const entry = (rows[y * stride + (bit >> 3)] >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
      pixel = [palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2], alphas?.[entry] ?? 255];
    } else if (colourType === 0 || colourType === 4) {
      pixel = [rows[at], rows[at], rows[at], colourType === 4 ? rows[at + 1] : 255];
    } else {
      pixel = [rows[at], rows[at + 1], rows[at + 2], colourType === 6 ? rows[at + 3] : 255];
    }
    rgba.set(pixel, 4 * k);
  }
  return { width, height, rgba };
}

// Pixels whose colour differs by more than `tolerance` in a channel, rows [top, bottom) only.
export function differingPixels(a, b, { top = 0, bottom = a.height, tolerance = 48 } = {}) {
  let count = 0;
  for (let y = top; y < bottom; ++y)
    for (let x = 0; x < a.width; ++x) {
      const k = 4 * (y * a.width + x);
      if (Math.abs(a.rgba[k] - b.rgba[k]) > tolerance || Math.abs(a.rgba[k + 1] - b.rgba[k + 1]) > tolerance ||
          Math.abs(a.rgba[k + 2] - b.rgba[k + 2]) > tolerance)
        ++count;
    }
  return count;
}

// Pixels a colour test accepts, over the whole picture.
export function countPixels(image, accepts) {
  let count = 0;
  for (let k = 0; k < image.rgba.length; k += 4)
    if (accepts(image.rgba[k], image.rgba[k + 1], image.rgba[k + 2]))
      ++count;
  return count;
}
