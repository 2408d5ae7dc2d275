// The scenes the engine hands over, as one Float64Array each (see the
// engine's scene values): rects, then curves, in world coordinates.
export function decodeScene(flat) {
  const rects = [];
  const curves = [];
  if (!flat) return { rects, curves };
  let i = 0;
  const nRects = flat[i++];
  for (let r = 0; r < nRects; ++r, i += 8)
    rects.push({
      x1: flat[i], x2: flat[i + 1], y1: flat[i + 2], y2: flat[i + 3],
      fill: flat[i + 4], pen: flat[i + 5], filled: flat[i + 6] !== 0, penWidth: flat[i + 7],
    });
  const nCurves = flat[i++];
  for (let c = 0; c < nCurves; ++c) {
    const color = flat[i], penWidth = flat[i + 1], n = flat[i + 2];
    i += 3;
    curves.push({ color, penWidth, x: flat.subarray(i, i + n), y: flat.subarray(i + n, i + 2 * n) });
    i += 2 * n;
  }
  return { rects, curves };
}

// The engine's colours are 0x00BBGGRR.
export function cssColor(c) {
  const r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
  return `rgb(${r},${g},${b})`;
}

export const colours = {
  black: 0x000000, white: 0xffffff, blue: 0xff0000, yellow: 0x00ffff, silver: 0xc0c0c0,
  purple: 0x800080, green: 0x008000, current: 0x0000ff, orange: 0x00a5ff,
};
